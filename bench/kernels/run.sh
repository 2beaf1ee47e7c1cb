#!/usr/bin/env bash
# run.sh BIN_DIR [kernels ...]: TXM_xp against its floor (see
# floor/floor.sh) on the kernel-loop program (gen_kernels; default 40 80
# 160 kernels, about 1,900 to 7,800 accesses in the loop calling KERNEL),
# with peak memory and the growth exponent over the accesses.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../floor/floor.sh"
start_bench kernels "40 80 160" "$@"
printf '%8s %9s %9s %8s %9s %7s %10s\n' kernels accesses TXM_xp_s peak_MB floor_s ratio arcs
for n in "${sizes[@]}"; do
  work=$(mktemp -d "${TMPDIR:-/tmp}/txm_kernels.XXXXXX")
  (
    cd "$work"
    "$bin/gen_kernels" "$work" "$n" >/dev/null
    "$bin/parse" -lgstd -a kernels.proj kernels.f >/dev/null 2>&1
    "$bin/Merrow" kernels.proj >/dev/null 2>&1
    "$bin/Sorvik" kernels >/dev/null 2>&1
    accesses=$(sqlite3 kernels.db 'SELECT count(*) FROM usage')
    measure_against_floor "$bin" TXM_xp kernels
    arcs=$(sed -n 's/^Delete doublicates in \([0-9]*\) arcs$/\1/p' kernels.trace)
    printf '%8s %9s %9s %8s %9s %7s %10s\n' "$n" "$accesses" "$run_s" "$run_mb" "$floor_s" \
      "$(ratio "$run_s" "$floor_s")" "${arcs:--}"
    case $run_s in '>'*) ;; *) echo "$accesses $run_s" >>"$growth" ;; esac
  )
  rm -rf "$work"
done
echo "growth exponent TXM_xp: $(growth_exponent "$growth")"
