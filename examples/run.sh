#!/usr/bin/env bash
# run.sh BIN_DIR: runs the tool chain on the bundled Jacobi example in a
# scratch copy, with whatever programs BIN_DIR holds.
set -euo pipefail
bin=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/txm_example.XXXXXX")
cp -r "$here/jacobi/." "$work/"
cd "$work"
echo "== working in $work"

if [ -x "$bin/parse" ] && [ -x "$bin/Merrow" ]; then
  rm -f jacobi.db jacobi.proj
  for f in *.for; do "$bin/parse" -lgstd -a jacobi.proj "$f"; done
  "$bin/Merrow" jacobi.proj
elif [ -x "$bin/ZEKT" ]; then
  rm -f jacobi.db
  "$bin/ZEKT" jacobi.db jacobi.sql
else
  rm -f jacobi.db
  sqlite3 jacobi.db < jacobi.sql
fi

if [ -x "$bin/Sorvik" ]; then
  echo "== Sorvik"
  "$bin/Sorvik" jacobi
fi
echo "== TXM_xp"
"$bin/TXM_xp" jacobi || echo "TXM_xp ended with code $?"

if [ -x "$bin/Tolvane" ]; then
  echo "== Tolvane: the advice of every parallel version"
  sqlite3 jacobi.db "SELECT id || ' ' || T_ident FROM pvers ORDER BY id" | while read -r id name; do
    "$bin/Tolvane" jacobi.db "$name" || { echo "Tolvane ended with code $? for $name"; continue; }
    [ -f "jacobi_$id.ftx" ] || continue
    echo "-- version $name: jacobi_$id.ftx"
    grep -n -B1 -A1 'TXM\$' "jacobi_$id.ftx" || true
  done
fi
