#!/usr/bin/env bash
# run.sh BIN_DIR [solver] [generator args]: times the front end (parse for
# every file, then Merrow) against gfortran -fsyntax-only on the same
# sources and prints the ratio. Without "solver" the program is gen_fortran's
# (units, nests per unit, files); with it gen_solver's (scale). Each step is
# run REPEAT times (default 3) and its shortest time is taken.
set -euo pipefail
bin=$(cd "$1" && pwd)
shift
gen=gen_fortran
if [ "${1:-}" = solver ]; then
  gen=gen_solver
  shift
fi
repeat=${REPEAT:-3}
work=$(mktemp -d "${TMPDIR:-/tmp}/txm_fe_bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$bin/$gen" "$work" "$@"
cd "$work"
now() { date +%s.%N; }
# best_of CMD...: the shortest wall time of the command over the repeats,
# then the shortest processor time (user and system, its child processes
# included), which a loaded machine disturbs less.
best_of() {
  local best="" best_cpu=""
  for _ in $(seq "$repeat"); do
    local t0 t1 d c
    t0=$(now)
    /usr/bin/time -f '%U %S' -o "$work/cpu.txt" bash -c "$(declare -f "$1"); bin='$bin'; $1"
    t1=$(now)
    d=$(echo "$t1 - $t0" | bc)
    c=$(awk '{print $1 + $2}' "$work/cpu.txt")
    if [ -z "$best" ] || [ "$(echo "$d < $best" | bc)" = 1 ]; then best=$d; fi
    if [ -z "$best_cpu" ] || [ "$(echo "$c < $best_cpu" | bc)" = 1 ]; then best_cpu=$c; fi
  done
  echo "$best $best_cpu"
}
parse_all() {
  rm -f bench.proj
  for f in *.f; do "$bin/parse" -lgstd -a bench.proj "$f" 2>>parse.log; done
}
merrow() { "$bin/Merrow" bench.proj 2>merrow.log; }
gfortran_all() { for f in *.f; do gfortran -fsyntax-only -w "$f" 2>/dev/null || true; done; }
read -r tp cp < <(best_of parse_all)
read -r tm cm < <(best_of merrow)
total=$(echo "$tp + $tm" | bc)
ctotal=$(echo "$cp + $cm" | bc)
printf 'cores: %s   best of %s runs (wall, then processor time)\n' "$(nproc)" "$repeat"
printf 'parse:  %.3f s  %.2f s\nMerrow: %.3f s  %.2f s\nfront end total: %.3f s  %.2f s\n' "$tp" "$cp" "$tm" "$cm" \
  "$total" "$ctotal"
if command -v gfortran >/dev/null 2>&1; then
  read -r tg cg < <(best_of gfortran_all)
  printf 'gfortran -fsyntax-only: %.3f s  %.2f s\n' "$tg" "$cg"
  printf 'ratio front end / gfortran: %.2f wall, %.2f processor (Merrow %.0f%% of the front end)\n' \
    "$(echo "$total / $tg" | bc -l)" "$(echo "$ctotal / $cg" | bc -l)" "$(echo "100 * $tm / $total" | bc -l)"
fi
echo "rows: $(sqlite3 bench.db 'SELECT count(*) FROM operators') operators, $(sqlite3 bench.db 'SELECT count(*) FROM usage') usages"
