#!/usr/bin/env bash
# Sourced by the benchmark scripts.
#
# start_bench TAG "DEFAULT SIZES" BIN_DIR [sizes ...]: sets bin (absolute),
# sizes (the sizes given, else the defaults) and growth (a scratch file for
# growth_exponent, removed on exit).
start_bench() {
  local tag=$1 defaults=$2
  bin=$(cd "$3" && pwd)
  shift 3
  sizes=("$@")
  [ ${#sizes[@]} -gt 0 ] || read -r -a sizes <<<"$defaults"
  growth=$(mktemp "${TMPDIR:-/tmp}/txm_${tag}.XXXXXX")
  trap 'rm -f "$growth"' EXIT
}
# measure_against_floor BIN_DIR PROGRAM BASE
# runs PROGRAM on BASE.db in the current directory, timed with its trace to
# a file, then once more from the same database with its statements
# recorded (sql_log.so); then the floor (txm_floor) on the recorded
# statements and that trace. With TXM_BENCH_REPEAT=N (default 1) the timed
# run and the floor are each taken N times, the least time kept (for short
# runs on a shared machine). Sets: run_s, run_mb, floor_s, floor_db_s,
# floor_trace_s, trace_lines, rows_read (by the SELECTs), rows_added; the
# database is left as the timed run wrote it. A run longer than
# TXM_BENCH_LIMIT seconds (default 600) is stopped: run_s is then ">LIMIT"
# and the floor is not taken.
measure_against_floor() {
  local bin=$1 prog=$2 base=$3 limit=${TXM_BENCH_LIMIT:-600} repeat=${TXM_BENCH_REPEAT:-1}
  cp "$base.db" "$base.before.db"
  local i t0 t1 kb s
  run_s=""
  for ((i = 0; i < repeat; i++)); do
    cp "$base.before.db" "$base.db"
    t0=$EPOCHREALTIME
    /usr/bin/time -f '%e %M' -o "$base.time" timeout "$limit" "$bin/$prog" "$base" >"$base.trace" 2>/dev/null || true
    t1=$EPOCHREALTIME
    if grep -q 'status 124' "$base.time"; then
      run_s=">$limit" run_mb=$(($(tail -n 1 "$base.time" | cut -d' ' -f2) / 1024))
      floor_s=- floor_db_s=- floor_trace_s=- trace_lines=- rows_read=- rows_added=-
      return
    fi
    read -r _ kb < <(tail -n 1 "$base.time")
    s=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", b - a }')
    if [ -z "$run_s" ] || awk -v a="$s" -v b="$run_s" 'BEGIN { exit !(a < b) }'; then run_s=$s; fi
  done
  run_mb=$((kb / 1024))
  # The statements, from a second run on the same database.
  cp "$base.db" "$base.after.db"
  cp "$base.before.db" "$base.db"
  TXM_SQL_LOG="$PWD/$base.sql.log" LD_PRELOAD="$bin/sql_log.so" "$bin/$prog" "$base" >/dev/null 2>&1 || true
  mv "$base.after.db" "$base.db"
  local stmts f fd ft
  floor_s=""
  for ((i = 0; i < repeat; i++)); do
    read -r f fd ft stmts rows_read trace_lines rows_added \
      < <("$bin/txm_floor" "$base.before.db" "$base.sql.log" "$base.trace" "$base.floor.trace")
    if [ -z "$floor_s" ] || awk -v a="$f" -v b="$floor_s" 'BEGIN { exit !(a < b) }'; then
      floor_s=$f floor_db_s=$fd floor_trace_s=$ft
    fi
  done
  rm -f "$base.floor.trace" "$base.sql.log"
}

# growth_exponent FILE: least-squares slope of log(seconds) over log(size)
# of the "size seconds" lines of the file.
growth_exponent() {
  awk '$2 > 0 { x = log($1); y = log($2); n++; sx += x; sy += y; sxx += x * x; sxy += x * y }
       END { if (n > 1) printf "%.2f", (n * sxy - sx * sy) / (n * sxx - sx * sx); else printf "-" }' "$1"
}

# ratio A B: A / B to one decimal, "-" when either is not a number.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a + 0 > 0 && b + 0 > 0) printf "%.1f", a / b; else printf "-" }'; }
