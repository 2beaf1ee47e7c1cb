#!/usr/bin/env bash
# run.sh BIN_DIR [calls per level ...]: time and peak memory of Sorvik and
# TXM_xp on the call-path program (default 8 12 16 calls per level), and the
# growth exponent of each program's time in call paths (K*K*K) from one K
# to the next. PROGRAMS="Sorvik" (or "TXM_xp") runs only those.
set -euo pipefail
bin=$(cd "$1" && pwd)
shift
levels=("$@")
[ ${#levels[@]} -gt 0 ] || levels=(8 12 16)
read -r -a programs <<<"${PROGRAMS:-Sorvik TXM_xp}"
echo "cores: $(nproc)"
printf '%-6s %-8s %10s %12s %8s %8s\n' calls program seconds peak_MB rows growth
declare -A last_secs last_k
for k in "${levels[@]}"; do
  work=$(mktemp -d "${TMPDIR:-/tmp}/txm_callpaths.XXXXXX")
  "$bin/gen_callpaths" "$work" "$k"
  (cd "$work" && "$bin/parse" -lgstd -a callpaths.proj callpaths.f >/dev/null 2>&1 &&
    "$bin/Merrow" callpaths.proj >/dev/null 2>&1)
  for prog in "${programs[@]}"; do
    (cd "$work" && /usr/bin/time -f '%e %M' -o time.txt "$bin/$prog" callpaths >/dev/null 2>&1) ||
      echo "$prog ended with $?" >&2
    read -r secs kb <"$work/time.txt"
    rows=$(sqlite3 "$work/callpaths.db" 'SELECT count(*) FROM depends')
    growth=-
    if [ -n "${last_secs[$prog]:-}" ] && [ "$(echo "${last_secs[$prog]} > 0" | bc)" = 1 ]; then
      growth=$(printf '%.2f' "$(echo "l($secs / ${last_secs[$prog]}) / (3 * l($k / ${last_k[$prog]}))" | bc -l)")
    fi
    printf '%-6s %-8s %10s %12s %8s %8s\n' "$k" "$prog" "$secs" "$((kb / 1024))" "$rows" "$growth"
    last_secs[$prog]=$secs
    last_k[$prog]=$k
  done
  rm -rf "$work"
done
