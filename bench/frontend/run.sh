#!/usr/bin/env bash
# run.sh BIN_DIR [units] [nests per unit] [files]: times the front end
# (parse for every file, then Merrow) against gfortran -fsyntax-only.
set -euo pipefail
bin=$(cd "$1" && pwd)
shift
work=$(mktemp -d "${TMPDIR:-/tmp}/txm_fe_bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$bin/gen_fortran" "$work" "$@"
cd "$work"
now() { date +%s.%N; }
t0=$(now)
for f in *.f; do "$bin/parse" -lgstd -a bench.proj "$f" 2>>parse.log; done
t1=$(now)
"$bin/Merrow" bench.proj 2>merrow.log
t2=$(now)
echo "parse:  $(echo "$t1 - $t0" | bc) s"
echo "Merrow: $(echo "$t2 - $t1" | bc) s"
echo "front end total: $(echo "$t2 - $t0" | bc) s"
if command -v gfortran >/dev/null 2>&1; then
  t3=$(now)
  for f in *.f; do gfortran -fsyntax-only -w "$f" 2>/dev/null; done
  t4=$(now)
  echo "gfortran -fsyntax-only: $(echo "$t4 - $t3" | bc) s"
fi
echo "rows: $(sqlite3 bench.db 'SELECT count(*) FROM operators') operators, $(sqlite3 bench.db 'SELECT count(*) FROM usage') usages"
