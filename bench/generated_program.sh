# Sourced by the benchmark scripts: make_analysed_program BIN_DIR TAG [gen_fortran args...]
# generates a program into a new scratch directory, runs the front end and
# Sorvik on it, and leaves the shell there with $bin and $work set (the
# directory is removed when the script exits).
make_analysed_program() {
  bin=$(cd "$1" && pwd)
  local tag=$2
  shift 2
  work=$(mktemp -d "${TMPDIR:-/tmp}/txm_${tag}_bench.XXXXXX")
  trap 'rm -rf "$work"' EXIT
  "$bin/gen_fortran" "$work" "$@"
  cd "$work"
  for f in *.f; do "$bin/parse" -lgstd -a bench.proj "$f" 2>>parse.log; done
  "$bin/Merrow" bench.proj 2>merrow.log
  "$bin/Sorvik" bench >sorvik.log
}
