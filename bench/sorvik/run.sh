#!/usr/bin/env bash
# run.sh BIN_DIR: Sorvik against its floor (sorvik_bench) on a generated
# program of many nests, on a kernel-suite program (bench/kernels' gen_kernels: a loop
# calling a routine of over 1,000 accesses), on a solver-shaped program of
# about 3,800 lines (gen_solver) and on call fan-out K = 8 to 64
# (gen_callpaths: K*K*K call paths), with peak memory and, over K, the
# growth exponent of the time in call paths. TXM_BIN_DIR=DIR times another
# build's Sorvik against the same databases.
set -euo pipefail
bin=$(cd "$1" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/txm_sorvik_bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
echo "cores: $(nproc)"
# front_end DIR: parse every source of DIR and join them into DIR/prog.db.
front_end() {
  (cd "$1" && for f in *.f; do "$bin/parse" -lgstd -a prog.proj "$f" >/dev/null 2>&1; done &&
    "$bin/Merrow" prog.proj >/dev/null 2>&1)
}
"$bin/sorvik_bench" 300 5 "$work/nests"
mkdir -p "$work/kernels" "$work/solver"
"$bin/gen_kernels" "$work/kernels" 40 >/dev/null
"$bin/gen_solver" "$work/solver" >/dev/null
for p in kernels solver; do
  front_end "$work/$p"
  "$bin/sorvik_bench" --db "$work/$p/prog.db" "$work/$p.run" | sed "s/^prog.db/$p/"
done
prev=""
for k in 8 16 32 64; do
  mkdir -p "$work/k$k"
  "$bin/gen_callpaths" "$work/k$k" "$k"
  mv "$work/k$k/callpaths.f" "$work/k$k/prog.f"
  front_end "$work/k$k"
  line=$("$bin/sorvik_bench" --db "$work/k$k/prog.db" "$work/k$k.run" | sed "s/^prog.db/K=$k/")
  secs=$(echo "$line" | sed 's/.*Sorvik \([0-9.]*\) s.*/\1/')
  if [ -n "$prev" ]; then
    growth=$(echo "l($secs / $prev) / l(8)" | bc -l)
    line="$line  growth exponent over call paths $(printf '%.2f' "$growth")"
  fi
  echo "$line"
  prev=$secs
  rm -rf "$work/k$k.run"
done
