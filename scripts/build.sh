#!/usr/bin/env bash
# build.sh [--strict] DIR [cmake options...] [-- targets...]: configures and
# builds DIR quietly. The build's output goes to DIR/build.log; one line says
# what was built, and a failed build shows the log's errors. --strict fails a
# build whose log holds a warning. JOBS overrides the number of cores.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
strict=0
if [ "${1:-}" = --strict ]; then
  strict=1
  shift
fi
dir=$1
shift
options=()
targets=()
while [ $# -gt 0 ]; do
  if [ "$1" = -- ]; then
    shift
    targets=("$@")
    break
  fi
  options+=("$1")
  shift
done
jobs=${JOBS:-$(nproc)}
mkdir -p "$dir"
log="$dir/build.log"
what=${targets[*]:-everything}

if ! cmake -S "$root" -B "$dir" ${options[@]+"${options[@]}"} >"$log" 2>&1; then
  tail -n 40 "$log"
  echo "build: configuring $dir failed (log: $log)"
  exit 1
fi
target_args=()
for t in ${targets[@]+"${targets[@]}"}; do target_args+=(--target "$t"); done
if ! cmake --build "$dir" -j "$jobs" ${target_args[@]+"${target_args[@]}"} >>"$log" 2>&1; then
  grep -E -A3 '(error|Error)[: ]' "$log" | head -n 60 || tail -n 40 "$log"
  echo "build: building $what in $dir failed (log: $log)"
  exit 1
fi
warnings=$(grep -ciE 'warning:|CMake Warning' "$log" || true)
if [ "$warnings" -gt 0 ]; then
  grep -iE -A3 'warning:|CMake Warning' "$log" | head -n 60
  if [ "$strict" = 1 ]; then
    echo "build: $warnings warnings building $what in $dir (log: $log)"
    exit 1
  fi
  echo "build: built $what in $dir with $warnings warnings (log: $log)"
else
  echo "build: built $what in $dir (log: $log)"
fi
