#!/usr/bin/env bash
# Peak resident memory (/usr/bin/time -v) of a conversion and of -ATO on a
# 1 MB and a 1 GiB command file: the tool streams, so both must be the same
# within noise, and small. The 1 GiB run needs about 5 GiB in TMPDIR.
# --smoke: 1 MB and 2 MB instead.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
need_built
[ -x /usr/bin/time ] || die "/usr/bin/time is not installed (Debian package time)"

small=1000000 large=1073741824
[ "$smoke" = 1 ] && large=2000000

cd "$scratch"
make_header hdr

# Prints the peak resident memory, in KiB, of the command given.
peak_kib() {
  /usr/bin/time -v "$@" 2> time.log >/dev/null ||
    { cat time.log; die "failed: $*"; }
  awk -F: '/Maximum resident set size/ { gsub(/ /, "", $2); print $2 }' time.log
}

[ "$smoke" = 1 ] && echo "smoke run: these figures mean nothing"
echo "| command file | conversion peak RSS | -ATO peak RSS |"
echo "|---|---|---|"
for bytes in "$small" "$large"; do
  "$make_commands" "$bytes" > cmd
  size=$(file_size cmd)
  convert=$(peak_kib "$tool" cmd work hdr script)
  rm -f script
  ato=$(peak_kib "$tool" cmd work -ATO)
  rm -f cmd
  echo "| $size bytes | $convert KiB | $ato KiB |"
done
