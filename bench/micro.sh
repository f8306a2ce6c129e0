#!/usr/bin/env bash
# The Google Benchmark micro-benchmarks (read_piece, write_piece,
# tokenize_line with translate_line, fill_pattern), in bytes per second.
# --smoke: each for a moment only.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
need_built
if [ "$smoke" = 1 ]; then
  echo "smoke run: these figures mean nothing"
  "$micro_bench" --benchmark_min_time=0.001
else
  "$micro_bench"
fi
