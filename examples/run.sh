#!/usr/bin/env bash
# run.sh BIN_DIR [WORK_DIR]: runs the tool chain on the bundled Jacobi example
# in a copy made in WORK_DIR (emptied first), or in a new scratch directory,
# with whatever programs BIN_DIR holds. The last line says what ran, what
# failed, and where the files stay.
set -euo pipefail
bin=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
if [ $# -ge 2 ]; then
  work=$2
  rm -rf "$work"
  mkdir -p "$work"
else
  work=$(mktemp -d "${TMPDIR:-/tmp}/txm_example.XXXXXX")
fi
work=$(cd "$work" && pwd)
cp -r "$here/jacobi/." "$work/"
cd "$work"
echo "== working in $work"

ran=()
failed=()
# step NAME COMMAND...: runs it, noting whether it ended with 0.
step() {
  local name=$1
  shift
  if "$@"; then
    ran+=("$name")
  else
    local rc=$?
    echo "$name ended with code $rc"
    failed+=("$name")
  fi
}

parse_all() {
  local f
  for f in *.for; do "$bin/parse" -lgstd -a jacobi.proj "$f" || return; done
}

if [ -x "$bin/parse" ] && [ -x "$bin/Merrow" ]; then
  rm -f jacobi.db jacobi.proj
  step parse parse_all
  step Merrow "$bin/Merrow" jacobi.proj
elif [ -x "$bin/ZEKT" ]; then
  rm -f jacobi.db
  step ZEKT "$bin/ZEKT" jacobi.db jacobi.sql
else
  rm -f jacobi.db
  step sqlite3 sh -c 'sqlite3 jacobi.db < jacobi.sql'
fi

if [ -x "$bin/Sorvik" ]; then
  echo "== Sorvik"
  step Sorvik "$bin/Sorvik" jacobi
fi
echo "== TXM_xp"
step TXM_xp "$bin/TXM_xp" jacobi

versions=0
written=0
if [ -x "$bin/Tolvane" ]; then
  echo "== Tolvane: the advice of every parallel version"
  tolvane_failed=0
  while read -r id name; do
    versions=$((versions + 1))
    if ! "$bin/Tolvane" jacobi.db "$name"; then
      echo "Tolvane ended with code $? for $name"
      tolvane_failed=1
      continue
    fi
    [ -f "jacobi_$id.ftx" ] || continue
    written=$((written + 1))
    echo "-- version $name: jacobi_$id.ftx"
    grep -n -B1 -A1 'TXM\$' "jacobi_$id.ftx" || true
  done < <(sqlite3 jacobi.db "SELECT id || ' ' || T_ident FROM pvers ORDER BY id")
  if [ "$tolvane_failed" = 0 ]; then ran+=(Tolvane); else failed+=(Tolvane); fi
fi

summary="example: ${ran[*]:-nothing} ran"
[ ${#failed[@]} -eq 0 ] || summary+="; ${failed[*]} failed"
summary+="; $versions versions, $written .ftx files; the files are in $work"
echo "$summary"
[ ${#failed[@]} -eq 0 ]
