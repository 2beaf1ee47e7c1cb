#!/usr/bin/env bash
# run.sh BIN_DIR [units] [nests per unit] [files]: times the expert on a
# generated program whose main unit calls every unit (the merged loop tree
# holds all their loops), and the array graph's share of the run.
set -euo pipefail
. "$(dirname "$0")/../generated_program.sh"
make_analysed_program "$1" graph "${@:2}"
now() { date +%s.%N; }
t0=$(now)
"$bin/TXM_xp" bench | awk -v t0="$t0" '
  function stamp(what) { "date +%s.%N" | getline t; close("date +%s.%N"); printf "%-24s %.2f s\n", what, t - t0 }
  /^MAKE ARRAY GRAPH$/ { stamp("array graph starts") }
  /unique arcs in arc_lists/ { stamp("arcs merged"); print }
  /^DEPEND_INFO$/ { stamp("array graph printed") }
  END { stamp("TXM_xp ends") }' >times.log
cat times.log
