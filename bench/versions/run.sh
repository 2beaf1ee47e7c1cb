#!/usr/bin/env bash
# run.sh BIN_DIR [units ...]: the expert's whole run on generated programs
# (gen_fortran DIR U 8 4: 24 loops per unit; default 128 to 1024 units,
# 3,072 to 24,576 loops) against its floor: the SELECTs it issues and its
# inserts replayed in one transaction, plus writing its trace lines from a
# file. Prints per size the run, the floor, their ratio and the peak memory,
# the run with its trace to /dev/null, and the growth exponent.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../floor/floor.sh"
start_bench versions "128 256 512 1024" "$@"
printf '%7s %9s %8s %9s %9s %9s %7s %10s %9s %9s\n' loops TXM_xp_s peak_MB floor_s sql_s trace_s ratio trace_lines \
  null_s null_MB
for units in "${sizes[@]}"; do
  work=$(mktemp -d "${TMPDIR:-/tmp}/txm_versions_bench.XXXXXX")
  (
    cd "$work"
    "$bin/gen_fortran" "$work" "$units" 8 4 >/dev/null
    for f in *.f; do "$bin/parse" -lgstd -a bench.proj "$f" >/dev/null 2>&1; done
    "$bin/Merrow" bench.proj >/dev/null 2>&1
    "$bin/Sorvik" bench >/dev/null 2>&1
    loops=$(sqlite3 bench.db 'SELECT count(*) FROM loops WHERE var IS NOT NULL')
    cp bench.db analysed.db
    measure_against_floor "$bin" TXM_xp bench
    cp analysed.db bench.db
    /usr/bin/time -f '%e %M' -o null.time "$bin/TXM_xp" bench >/dev/null 2>&1 || true
    read -r null_s null_kb < <(tail -n 1 null.time)
    printf '%7s %9s %8s %9s %9s %9s %7s %10s %9s %9s\n' "$loops" "$run_s" "$run_mb" "$floor_s" "$floor_db_s" \
      "$floor_trace_s" "$(ratio "$run_s" "$floor_s")" \
      "$trace_lines" "$null_s" "$((null_kb / 1024))"
    echo "$loops $run_s" >>"$growth"
  )
  rm -rf "$work"
done
echo "growth exponent TXM_xp: $(growth_exponent "$growth")"
