#!/usr/bin/env bash
# run.sh BIN_DIR [calls per level ...]: time and peak memory of Sorvik and
# TXM_xp on the call-path program (default 8 12 16 calls per level).
set -euo pipefail
bin=$(cd "$1" && pwd)
shift
levels=("$@")
[ ${#levels[@]} -gt 0 ] || levels=(8 12 16)
printf '%-6s %-8s %10s %12s %8s\n' calls program seconds peak_MB rows
for k in "${levels[@]}"; do
  work=$(mktemp -d "${TMPDIR:-/tmp}/txm_callpaths.XXXXXX")
  "$bin/gen_callpaths" "$work" "$k"
  (
    cd "$work"
    "$bin/parse" -lgstd -a callpaths.proj callpaths.f >/dev/null 2>&1
    "$bin/Merrow" callpaths.proj >/dev/null 2>&1
    for prog in Sorvik TXM_xp; do
      /usr/bin/time -f '%e %M' -o time.txt "$bin/$prog" callpaths >/dev/null 2>&1 || echo "$prog ended with $?" >&2
      read -r secs kb <time.txt
      rows=$(sqlite3 callpaths.db 'SELECT count(*) FROM depends')
      printf '%-6s %-8s %10s %12s %8s\n' "$k" "$prog" "$secs" "$((kb / 1024))" "$rows"
    done
  )
  rm -rf "$work"
done
