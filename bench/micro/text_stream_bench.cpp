// read_piece and write_piece over the in-memory BenchHost: the bytes the
// conversion moves through its streams, without the disk.
#include "dostext/text_stream.h"

#include <benchmark/benchmark.h>

#include <vector>

#include "bench_host.h"
#include "command_lines.h"

namespace {

const size_t kFileBytes = 1 << 20;

// Reads a 1 MB command file piece by piece, CR LF to LF.
void BM_read_piece(benchmark::State& state) {
  BenchHost host(command_file(kFileBytes));
  TextStream stream;
  PieceBuffer line;
  for (auto _ : state) {
    open_for_reading(stream, host, "C");
    while (read_piece(stream, line) == kReadSome)
      benchmark::DoNotOptimize(line.text[0]);
    close_file(stream);
  }
  state.SetBytesProcessed((int64_t)state.iterations() *
                          (int64_t)host.file.size());
}
BENCHMARK(BM_read_piece);

// Writes the pieces of a 1 MB command file, LF to CR LF, as the copies of
// the conversion and of -ATO do.
void BM_write_piece(benchmark::State& state) {
  BenchHost host(command_file(kFileBytes));
  std::vector<PieceBuffer> pieces;
  TextStream stream;
  PieceBuffer line;
  open_for_reading(stream, host, "C");
  while (read_piece(stream, line) == kReadSome)
    pieces.push_back(line);
  close_file(stream);
  for (auto _ : state) {
    open_for_writing(stream, host, "W");
    for (const PieceBuffer& piece : pieces)
      write_piece(stream, piece.text, piece.length);
    close_file(stream);
  }
  state.SetBytesProcessed((int64_t)state.iterations() *
                          (int64_t)host.file.size());
}
BENCHMARK(BM_write_piece);

}  // namespace
