#!/usr/bin/env bash
# run.sh BIN_DIR [calls per level ...]: Sorvik and TXM_xp against their
# floors (see floor/floor.sh) on the call-path program (default 8 16 32 64
# calls per level: K*K*K call paths to one loop), with their peak memory;
# the growth exponent of each program's time over the number of paths.
# PROGRAMS="Sorvik" (or "TXM_xp") runs only those; Sorvik always runs first,
# since the expert reads its rows.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../floor/floor.sh"
start_bench callpaths "8 16 32 64" "$@"
read -r -a programs <<<"${PROGRAMS:-Sorvik TXM_xp}"
echo "cores: $(nproc)"
printf '%5s %8s %-7s %9s %8s %9s %7s %8s\n' calls paths program seconds peak_MB floor_s ratio depends
for k in "${sizes[@]}"; do
  work=$(mktemp -d "${TMPDIR:-/tmp}/txm_callpaths.XXXXXX")
  "$bin/gen_callpaths" "$work" "$k"
  (
    cd "$work"
    "$bin/parse" -lgstd -a callpaths.proj callpaths.f >/dev/null 2>&1
    "$bin/Merrow" callpaths.proj >/dev/null 2>&1
    for prog in Sorvik TXM_xp; do
      case " ${programs[*]} " in
        *" $prog "*) ;;
        *)
          [ "$prog" = Sorvik ] && "$bin/Sorvik" callpaths >/dev/null 2>&1
          continue
          ;;
      esac
      measure_against_floor "$bin" "$prog" callpaths
      rows=$(sqlite3 callpaths.db 'SELECT count(*) FROM depends')
      printf '%5s %8s %-7s %9s %8s %9s %7s %8s\n' "$k" "$((k * k * k))" "$prog" "$run_s" "$run_mb" \
        "$floor_s" "$(ratio "$run_s" "$floor_s")" "$rows"
      case $run_s in '>'*) ;; *) echo "$((k * k * k)) $run_s" >>"$growth.$prog" ;; esac
    done
  )
  rm -rf "$work"
done
for prog in "${programs[@]}"; do
  [ -f "$growth.$prog" ] || continue
  echo "growth exponent $prog over call paths: $(growth_exponent "$growth.$prog")"
  rm -f "$growth.$prog"
done
