// tokenize_line and translate_line on the pieces of a generated command
// file, bytes counted on the input side; the script lines go to a host that
// drops them.
#include "translate/translator.h"

#include <benchmark/benchmark.h>

#include <vector>

#include "bench_host.h"
#include "command_lines.h"
#include "translate/tokenizer.h"

namespace {

// The pieces of a 1 MB command file as read_piece delivers them.
std::vector<PieceBuffer> command_pieces(int64_t* bytes) {
  BenchHost host(command_file(1 << 20));
  std::vector<PieceBuffer> pieces;
  TextStream stream;
  PieceBuffer line;
  open_for_reading(stream, host, "C");
  *bytes = 0;
  while (read_piece(stream, line) == kReadSome) {
    pieces.push_back(line);
    *bytes += line.length;
  }
  close_file(stream);
  return pieces;
}

void BM_tokenize_line(benchmark::State& state) {
  int64_t bytes;
  std::vector<PieceBuffer> pieces = command_pieces(&bytes);
  CommandFields fields;
  for (auto _ : state) {
    for (const PieceBuffer& piece : pieces)
      benchmark::DoNotOptimize(tokenize_line(piece.text, fields));
  }
  state.SetBytesProcessed((int64_t)state.iterations() * bytes);
}
BENCHMARK(BM_tokenize_line);

void BM_tokenize_and_translate_line(benchmark::State& state) {
  int64_t bytes;
  std::vector<PieceBuffer> pieces = command_pieces(&bytes);
  BenchHost host;
  TextStream work;
  CommandFields fields;
  open_for_writing(work, host, "W");
  for (auto _ : state) {
    for (const PieceBuffer& piece : pieces) {
      if (tokenize_line(piece.text, fields) == 0)
        translate_line(fields, work);
    }
  }
  close_file(work);
  state.SetBytesProcessed((int64_t)state.iterations() * bytes);
  state.counters["out/in"] = (double)host.written /
                             ((double)state.iterations() * (double)bytes);
}
BENCHMARK(BM_tokenize_and_translate_line);

}  // namespace
