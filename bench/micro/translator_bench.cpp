// The tokenizer and the translator on the pieces of a generated command
// file, bytes counted on the input side; the script lines go to a host that
// drops them. tokenize_line is the checker's way (each piece copied into
// the record first), tokenize_piece the conversion's (each piece split
// where it stands).
#include "translate/translator.h"

#include <benchmark/benchmark.h>

#include <string>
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

// The same pieces where they stand in one text, as the conversion finds
// them in the reading buffer: each without its line feed, a CR LF behind
// it, and kFieldReadSlack bytes readable behind the last.
struct PieceText {
  std::string text;
  std::vector<int> starts;
  std::vector<int> lengths;
};

PieceText piece_text(const std::vector<PieceBuffer>& pieces) {
  PieceText placed;
  for (const PieceBuffer& piece : pieces) {
    int length = piece.length;
    if (length > 0 && piece.text[length - 1] == '\n')
      --length;
    placed.starts.push_back((int)placed.text.size());
    placed.lengths.push_back(length);
    placed.text.append(piece.text, (size_t)length);
    placed.text.append("\r\n");
  }
  placed.text.append((size_t)kFieldReadSlack, ' ');
  return placed;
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
  state.counters["out/in"] =
      (double)host.written / ((double)state.iterations() * (double)bytes);
}
BENCHMARK(BM_tokenize_and_translate_line);

void BM_tokenize_piece(benchmark::State& state) {
  int64_t bytes;
  PieceText placed = piece_text(command_pieces(&bytes));
  CommandFields fields;
  clear_fields(fields);
  for (auto _ : state) {
    for (size_t i = 0; i < placed.starts.size(); ++i)
      benchmark::DoNotOptimize(tokenize_piece(
          placed.text.data() + placed.starts[i], placed.lengths[i], fields));
  }
  state.SetBytesProcessed((int64_t)state.iterations() * bytes);
}
BENCHMARK(BM_tokenize_piece);

void BM_tokenize_and_translate_piece(benchmark::State& state) {
  int64_t bytes;
  PieceText placed = piece_text(command_pieces(&bytes));
  BenchHost host;
  TextStream work;
  CommandFields fields;
  clear_fields(fields);
  open_for_writing(work, host, "W");
  for (auto _ : state) {
    for (size_t i = 0; i < placed.starts.size(); ++i) {
      if (tokenize_piece(placed.text.data() + placed.starts[i],
                         placed.lengths[i], fields) == kLineSplit)
        translate_line(fields, work);
    }
  }
  close_file(work);
  state.SetBytesProcessed((int64_t)state.iterations() * bytes);
  state.counters["out/in"] =
      (double)host.written / ((double)state.iterations() * (double)bytes);
}
BENCHMARK(BM_tokenize_and_translate_piece);

}  // namespace
