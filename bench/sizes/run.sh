#!/usr/bin/env bash
# run.sh BIN_DIR [units ...]: Sorvik and TXM_xp over generated programs of
# 24 loops per unit (default 2 to 512 units, about 50 to 12,000 loops);
# prints time and peak memory per size and each program's growth exponent
# (the slope of log time over log loops).
set -euo pipefail
bin=$(cd "$1" && pwd)
shift
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(2 8 32 128 512)
out=$(mktemp "${TMPDIR:-/tmp}/txm_sizes.XXXXXX")
trap 'rm -f "$out"' EXIT
printf '%-7s %-8s %10s %10s %8s\n' loops program seconds peak_MB rows
for units in "${sizes[@]}"; do
  work=$(mktemp -d "${TMPDIR:-/tmp}/txm_sizes.XXXXXX")
  "$bin/gen_fortran" "$work" "$units" 8 $((units < 4 ? units : 4)) >/dev/null
  (
    cd "$work"
    for f in *.f; do "$bin/parse" -lgstd -a bench.proj "$f" >/dev/null 2>&1; done
    "$bin/Merrow" bench.proj >/dev/null 2>&1
    loops=$(sqlite3 bench.db 'SELECT count(*) FROM loops WHERE var IS NOT NULL')
    for prog in Sorvik TXM_xp; do
      /usr/bin/time -f '%e %M' -o time.txt "$bin/$prog" bench >/dev/null 2>&1 || echo "$prog ended with $?" >&2
      read -r secs kb <time.txt
      rows=$(sqlite3 bench.db 'SELECT count(*) FROM depends')
      printf '%-7s %-8s %10s %10s %8s\n' "$loops" "$prog" "$secs" "$((kb / 1024))" "$rows"
      echo "$prog $loops $secs" >>"$out"
    done
  )
  rm -rf "$work"
done
# Least-squares slope of log(seconds) over log(loops), per program; sizes
# that ran in under 10 ms tell nothing and are left out.
awk '$3 >= 0.01 { x = log($2); y = log($3); n[$1]++; sx[$1] += x; sy[$1] += y; sxx[$1] += x * x; sxy[$1] += x * y }
     END { for (p in n) if (n[p] > 1) printf "growth exponent %s: %.2f\n", p,
           (n[p] * sxy[p] - sx[p] * sy[p]) / (n[p] * sxx[p] - sx[p] * sx[p]) }' "$out"
