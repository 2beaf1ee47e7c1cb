#!/usr/bin/env bash
# run.sh BIN_DIR [calls per level ...]: Sorvik's time and peak memory, and
# TXM_xp against its floor (see floor/floor.sh), on the call-path program
# (default 8 16 32 64 calls per level: K*K*K call paths to one loop); the
# growth exponent of TXM_xp over the number of paths.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../floor/floor.sh"
start_bench callpaths "8 16 32 64" "$@"
printf '%5s %8s %9s %10s %9s %8s %9s %7s %8s\n' calls paths Sorvik_s Sorvik_MB TXM_xp_s peak_MB floor_s ratio depends
for k in "${sizes[@]}"; do
  work=$(mktemp -d "${TMPDIR:-/tmp}/txm_callpaths.XXXXXX")
  "$bin/gen_callpaths" "$work" "$k"
  (
    cd "$work"
    "$bin/parse" -lgstd -a callpaths.proj callpaths.f >/dev/null 2>&1
    "$bin/Merrow" callpaths.proj >/dev/null 2>&1
    /usr/bin/time -f '%e %M' -o sorvik.time "$bin/Sorvik" callpaths >/dev/null 2>&1 || echo "Sorvik ended with $?" >&2
    read -r sorvik_s sorvik_kb < <(tail -n 1 sorvik.time)
    measure_against_floor "$bin" TXM_xp callpaths
    rows=$(sqlite3 callpaths.db 'SELECT count(*) FROM depends')
    printf '%5s %8s %9s %10s %9s %8s %9s %7s %8s\n' "$k" "$((k * k * k))" "$sorvik_s" "$((sorvik_kb / 1024))" \
      "$run_s" "$run_mb" "$floor_s" "$(ratio "$run_s" "$floor_s")" "$rows"
    case $run_s in '>'*) ;; *) echo "$((k * k * k)) $run_s" >>"$growth" ;; esac
  )
  rm -rf "$work"
done
echo "growth exponent TXM_xp over call paths: $(growth_exponent "$growth")"
