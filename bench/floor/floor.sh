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
# runs PROGRAM on BASE.db in the current directory twice from the same
# database: once timed with its trace to a file, once with its statements
# recorded; then the floor (txm_floor) on the recorded statements and that
# trace. Sets: run_s, run_mb, floor_s, floor_db_s, floor_trace_s,
# trace_lines; the database is left as the timed run wrote it. A run longer
# than TXM_BENCH_LIMIT seconds (default 600) is stopped: run_s is then
# ">LIMIT" and the floor is not taken.
measure_against_floor() {
  local bin=$1 prog=$2 base=$3 limit=${TXM_BENCH_LIMIT:-600}
  cp "$base.db" "$base.before.db"
  /usr/bin/time -f '%e %M' -o "$base.time" timeout "$limit" "$bin/$prog" "$base" >"$base.trace" 2>/dev/null || true
  local kb
  read -r run_s kb < <(tail -n 1 "$base.time")
  run_mb=$((kb / 1024))
  if grep -q 'status 124' "$base.time"; then
    run_s=">$limit" floor_s=- floor_db_s=- floor_trace_s=- trace_lines=-
    return
  fi
  # The statements, from a second run on the same database.
  cp "$base.db" "$base.after.db"
  cp "$base.before.db" "$base.db"
  TXM_SQL_LOG="$PWD/$base.sql.log" LD_PRELOAD="$bin/sql_log.so" "$bin/$prog" "$base" >/dev/null 2>&1 || true
  mv "$base.after.db" "$base.db"
  local stmts rows
  read -r floor_s floor_db_s floor_trace_s stmts rows trace_lines \
    < <("$bin/txm_floor" "$base.before.db" "$base.sql.log" "$base.trace" "$base.floor.trace")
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
