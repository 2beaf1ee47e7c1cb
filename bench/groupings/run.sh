#!/usr/bin/env bash
# run.sh BIN_DIR [groups ...]: TXM_xp asked through expert_in to use a user
# grouping of many groups (default 1,000 10,000 100,000), against its floor
# (see floor/floor.sh). The program is a generated one (gen_fortran, 32
# units); group g holds one dimension of the program's arrays, taken in
# turn, the dimensions without a node of the array graph giving empty
# groups. With that many groups the program has too few index
# variables for the reach ways: the run stops there, after the cover and
# the mains of every reach, which is what is measured.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../floor/floor.sh"
start_bench groupings "1000 10000 100000" "$@"
work=$(mktemp -d "${TMPDIR:-/tmp}/txm_groupings.XXXXXX")
trap 'rm -rf "$work" "$growth"' EXIT
cd "$work"
"$bin/gen_fortran" "$work" 32 8 4 >/dev/null
for f in *.f; do "$bin/parse" -lgstd -a bench.proj "$f" >/dev/null 2>&1; done
"$bin/Merrow" bench.proj >/dev/null 2>&1
"$bin/Sorvik" bench >/dev/null 2>&1
"$bin/TXM_xp" bench >/dev/null 2>&1  # the grouping tables, with the expert's own
cp bench.db grouped.db
printf '%8s %9s %8s %9s %7s %10s\n' groups TXM_xp_s peak_MB floor_s ratio trace_lines
for n in "${sizes[@]}"; do
  cp grouped.db bench.db
  sqlite3 bench.db <<SQL
CREATE TEMP TABLE dims AS SELECT DISTINCT array AS var, dim - 1 AS dim FROM main.dims ORDER BY var, dim;
CREATE TEMP TABLE k(n); WITH RECURSIVE c(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM c WHERE n + 1 < $n) INSERT INTO k SELECT n FROM c;
BEGIN;
INSERT INTO var_gr_set SELECT (SELECT max(id) + 1 FROM var_gr_set), 1;
INSERT INTO var_gr SELECT (SELECT max(id) + 1 FROM var_gr) + n, (SELECT max(id) FROM var_gr_set), -2 FROM k ORDER BY n;
INSERT INTO var_g SELECT g.id, d.var, d.dim FROM var_gr g, temp.dims d
  WHERE g.gr_set = (SELECT max(id) FROM var_gr_set)
    AND d.rowid - 1 = (g.id - (SELECT min(id) FROM var_gr WHERE gr_set = g.gr_set)) % (SELECT count(*) FROM temp.dims)
  ORDER BY g.id;
CREATE TABLE IF NOT EXISTS expert_in(id, gr);
DELETE FROM expert_in;
INSERT INTO expert_in VALUES (0, 0);
INSERT INTO expert_in SELECT 1, max(id) FROM var_gr_set;
COMMIT;
SQL
  measure_against_floor "$bin" TXM_xp bench
  printf '%8s %9s %8s %9s %7s %10s\n' "$n" "$run_s" "$run_mb" "$floor_s" "$(ratio "$run_s" "$floor_s")" "$trace_lines"
  case $run_s in '>'*) ;; *) echo "$n $run_s" >>"$growth" ;; esac
done
echo "growth exponent TXM_xp: $(growth_exponent "$growth")"
