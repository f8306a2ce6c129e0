#!/usr/bin/env bash
# Instructions per input byte, counted by valgrind's callgrind (the same
# count on every run of the same binary and input, however busy the machine
# is), for a conversion and for -ATO of a 5 MB command file, with the
# functions that cost the most.
# --smoke: a 50 kB file.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
need_built
need_command valgrind valgrind

bytes=5000000
[ "$smoke" = 1 ] && bytes=50000

cd "$scratch"
"$make_commands" "$bytes" --end > cmd
make_header hdr
size=$(file_size cmd)

# Prints the instructions that callgrind counted for the command given;
# leaves the profile in callgrind.out.
instructions() {
  valgrind --tool=callgrind --callgrind-out-file=callgrind.out "$@" \
    2> valgrind.log || { cat valgrind.log; die "failed: $*"; }
  awk '/Collected :/ { print $NF }' valgrind.log
}

per_byte() {
  awk -v n="$1" -v b="$size" 'BEGIN { printf "%.1f", n / b }'
}

[ "$smoke" = 1 ] && echo "smoke run: these figures mean nothing"
echo "command file: $size bytes"
convert=$(instructions "$tool" cmd work hdr script)
echo "conversion: $convert instructions, $(per_byte "$convert") per input byte"
callgrind_annotate callgrind.out 2>/dev/null |
  awk '/file:function/ { on = 1; getline; next } on && NF { print } ' |
  head -12
ato=$(instructions "$tool" cmd work -ATO)
echo "-ATO: $ato instructions, $(per_byte "$ato") per input byte"
