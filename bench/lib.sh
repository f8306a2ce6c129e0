# Shared by the benchmark scripts: where the built programs are, a scratch
# folder that is removed at the end, and the generated input files.
# BUILD_DIR (default build-bench) names the bench preset's build folder;
# TMPDIR, as usual, where the scratch folder goes.

bench_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${BUILD_DIR:-$bench_root/build-bench}
tool=$build_dir/cmd2scr
checker=$build_dir/cmd2chk
make_commands=$build_dir/bench/make_commands
micro_bench=$build_dir/bench/cmd2scr_micro_bench

# --check is taken only by the scripts that set accepts_check=1 first.
smoke=0
check=0
for argument in "$@"; do
  case $argument in
    --smoke) smoke=1 ;;
    --check) [ "${accepts_check:-0}" = 1 ] || { echo "usage: $0 [--smoke]" >&2; exit 2; }
      check=1 ;;
    *) echo "usage: $0 [--smoke]${accepts_check:+ [--check]}" >&2; exit 2 ;;
  esac
done

die() {
  echo "$(basename "$0"): $*" >&2
  exit 1
}

need_built() {
  for program in "$tool" "$make_commands" "$micro_bench"; do
    [ -x "$program" ] || die "$program is missing; build it first:" \
      "cmake --preset bench && cmake --build --preset bench"
  done
}

need_command() {
  command -v "$1" >/dev/null || die "$1 is not installed (Debian package $2)"
}

scratch=$(mktemp -d "${TMPDIR:-/tmp}/cmd2scr-bench.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# Writes the small header that every conversion here puts in front.
make_header() {
  printf '%s\r\n' "' Script header for the benchmarks." 'LOG = "ON"' \
    'gosub START' > "$1"
}

# Prints the size of a file in bytes.
file_size() {
  wc -c < "$1" | tr -d ' '
}
