// fill_pattern on the script line forms the translator builds most,
// bytes counted on the output side.
#include "dostext/text.h"

#include <benchmark/benchmark.h>

namespace {

void BM_fill_pattern(benchmark::State& state) {
  static const char* const kWords[] = {"PROGRAMMING", "ALICE", "MEMO.TXT",
                                       "NEWS"};
  char line[256];
  int64_t bytes = 0;
  int index = 0;
  for (auto _ : state) {
    int length = fill_pattern(line, sizeof line, "A[%d] = \"%s\"\n",
                              kWords[index & 3], index & 7);
    benchmark::DoNotOptimize(line[0]);
    bytes += length;
    ++index;
  }
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_fill_pattern);

void BM_fill_pattern_gosub(benchmark::State& state) {
  char line[256];
  int64_t bytes = 0;
  for (auto _ : state) {
    int length = fill_pattern(line, sizeof line, "gosub %sSL\n", "FORUM", 0);
    benchmark::DoNotOptimize(line[0]);
    bytes += length;
  }
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_fill_pattern_gosub);

}  // namespace
