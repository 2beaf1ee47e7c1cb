#!/usr/bin/env bash
# run.sh BIN_DIR: Sorvik against its floor (see floor/floor.sh: the SELECTs
# it issues, the rows it adds and its trace lines) with its peak memory, on
# programs of many loop nests in one time loop (gen_nests: 150, 300 and 600
# nests of 5 statements), on a kernel-suite program (gen_kernels 40: a loop
# calling a routine of over 1,000 accesses), on a solver-shaped program of
# about 3,800 lines (gen_solver) and on call fan-out K = 8 to 64
# (gen_callpaths: K*K*K call paths); the growth exponents of the time over
# the nests and over the call paths. TXM_BENCH_REPEAT=N takes the least of N
# timings (default 3).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../floor/floor.sh"
start_bench sorvik "" "$1"
export TXM_BENCH_REPEAT=${TXM_BENCH_REPEAT:-3}
echo "cores: $(nproc)"
printf '%-12s %9s %8s %9s %9s %9s %7s %9s %9s\n' program Sorvik_s peak_MB floor_s sql_s trace_s ratio rows_added \
  trace_lines
# front_end DIR BASE: every source of DIR parsed and joined into DIR/BASE.db.
front_end() {
  (cd "$1" && for f in *.f; do "$bin/parse" -lgstd -a "$2.proj" "$f" >/dev/null 2>&1; done &&
    "$bin/Merrow" "$2.proj" >/dev/null 2>&1)
}
# measure LABEL DIR BASE [SIZE GROWTH_FILE]
measure() {
  (
    cd "$2"
    measure_against_floor "$bin" Sorvik "$3"
    printf '%-12s %9s %8s %9s %9s %9s %7s %9s %9s\n' "$1" "$run_s" "$run_mb" "$floor_s" "$floor_db_s" \
      "$floor_trace_s" "$(ratio "$run_s" "$floor_s")" "$rows_added" "$trace_lines"
    if [ $# -ge 5 ]; then case $run_s in '>'*) ;; *) echo "$4 $run_s" >>"$5" ;; esac; fi
  )
}
for n in 150 300 600; do
  work=$(mktemp -d "${TMPDIR:-/tmp}/txm_sorvik_bench.XXXXXX")
  "$bin/gen_nests" "$work" "$n" 5
  measure "nests=$n" "$work" nests "$n" "$growth.nests"
  rm -rf "$work"
done
echo "growth exponent over nests: $(growth_exponent "$growth.nests")"
for p in kernels solver; do
  work=$(mktemp -d "${TMPDIR:-/tmp}/txm_sorvik_bench.XXXXXX")
  if [ "$p" = kernels ]; then "$bin/gen_kernels" "$work" 40 >/dev/null; else "$bin/gen_solver" "$work" >/dev/null; fi
  front_end "$work" prog
  measure "$p" "$work" prog
  rm -rf "$work"
done
for k in 8 16 32 64; do
  work=$(mktemp -d "${TMPDIR:-/tmp}/txm_sorvik_bench.XXXXXX")
  "$bin/gen_callpaths" "$work" "$k"
  front_end "$work" callpaths
  measure "K=$k" "$work" callpaths "$((k * k * k))" "$growth.paths"
  rm -rf "$work"
done
echo "growth exponent over call paths: $(growth_exponent "$growth.paths")"
rm -f "$growth.nests" "$growth.paths"
