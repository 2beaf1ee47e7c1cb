#!/usr/bin/env bash
# run.sh BIN_DIR [units] [nests per unit] [files]: the expert's whole run on
# a generated program (hundreds of units, thousands of loops), against the
# floor: one bulk load by sqlite3 of the rows it reads (the database before
# the run) and writes (the rows added), in one transaction.
set -euo pipefail
. "$(dirname "$0")/../generated_program.sh"
make_analysed_program "$1" versions "${@:2}"
now() { date +%s.%N; }

t0=$(now)
"$bin/TXM_xp" bench >xp.log
t1=$(now)

# The floor: the whole database after the run, loaded into a new file.
sqlite3 bench.db .dump >all.sql
rm -f floor.db
t2=$(now)
sqlite3 floor.db <all.sql
t3=$(now)

loops=$(sqlite3 bench.db "SELECT count(*) FROM loops")
units=$(sqlite3 bench.db "SELECT count(*) FROM routines")
rows=$(grep -c '^INSERT' all.sql)
awk -v xp="$(awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }')" \
    -v fl="$(awk -v a="$t2" -v b="$t3" 'BEGIN { print b - a }')" -v loops="$loops" -v units="$units" \
    -v rows="$rows" -v pv="$(sqlite3 bench.db 'SELECT count(*) FROM pvers')" \
    -v pd="$(sqlite3 bench.db 'SELECT count(*) FROM pdir')" 'BEGIN {
  printf "units %d, loops %d, rows %d (pvers %d, pdir %d)\n", units, loops, rows, pv, pd
  printf "TXM_xp       %.2f s\nbulk load    %.2f s\nratio        %.1f\n", xp, fl, (fl > 0 ? xp / fl : 0) }'
