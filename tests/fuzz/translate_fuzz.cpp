// Fuzz target: any bytes as a command file, each piece tokenized and
// translated as the conversion run does. Besides the sanitizers' checks, the
// script lines of each piece must have the shapes the translator writes:
// each ends in one line feed; assignment lines come A, B, C, D, with the
// indexes of each array rising one by one; then a gosub line and an empty
// line; an SG or OWARI line stands alone, and only an OWARI line ends the
// translation. A second computation reads the same bytes by the plain
// rules (read_piece, which copies each piece out, tokenize_line of the
// copy, and the tokenizer's rules a byte at a time): the same pieces, the
// same fields and the same script lines.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_host.h"
#include "tokenizer_model.h"
#include "dostext/text_stream.h"
#include "translate/tokenizer.h"
#include "translate/translator.h"

namespace {

bool starts_with(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// The script lines of `written`, each without its CR LF. Every line must
// end in CR LF, the line feed the translator wrote, made CR LF on disk.
std::vector<std::string> script_lines(const std::string& written) {
  std::vector<std::string> lines;
  size_t from = 0;
  while (from < written.size()) {
    size_t end = written.find('\n', from);
    check(end != std::string::npos && end > from && written[end - 1] == '\r');
    lines.push_back(written.substr(from, end - 1 - from));
    from = end + 1;
  }
  return lines;
}

// Gives the index of an assignment line "X[i] = "text"" of array `array`,
// or -1 when the line is not one.
int assignment_index(const std::string& line, char array) {
  if (line.size() < 8 || line[0] != array || line[1] != '[')
    return -1;
  size_t close = line.find("] = \"");
  if (close == std::string::npos || close < 3 || line.back() != '"')
    return -1;
  int index = 0;
  for (size_t i = 2; i < close; ++i) {
    if (line[i] < '0' || line[i] > '9' ||
        (i == 2 && line[i] == '0' && close > 3))
      return -1;
    index = index * 10 + (line[i] - '0');
  }
  return index;
}

// Checks the lines that one translate_line call wrote, given its result.
void check_piece(const std::vector<std::string>& lines, int ended) {
  if (lines.empty()) {
    check(ended == 0);
    return;
  }
  const std::string& first = lines[0];
  if (starts_with(first, "OWARI = ")) {
    check(ended == 1 && lines.size() == 1);
    check(first == "OWARI = \"OFF\"" || first == "OWARI = \"ON\"" ||
          first == "OWARI = \"QUIT\"");
    return;
  }
  check(ended == 0);
  if (starts_with(first, "SG = \"")) {
    check(lines.size() == 1 && first.size() >= 7 && first.back() == '"');
    return;
  }
  // Assignment lines, then the gosub line and the empty line.
  check(lines.size() >= 2 && lines.back().empty());
  check(starts_with(lines[lines.size() - 2], "gosub ") &&
        lines[lines.size() - 2].size() > 6);
  const char arrays[] = {'A', 'B', 'C', 'D'};
  int stage = 0;
  int next_index = -1;
  for (size_t i = 0; i + 2 < lines.size(); ++i) {
    int index = -1;
    while (stage < 4 &&
           (index = assignment_index(lines[i], arrays[stage])) < 0) {
      ++stage;
      next_index = -1;
    }
    check(stage < 4);
    if (arrays[stage] == 'A')
      check(next_index < 0 ? index == 1 || index == 2 : index == next_index);
    else if (arrays[stage] == 'B')
      check(index == (next_index < 0 ? 0 : next_index));
    else
      check(index == 0 && next_index < 0);
    next_index = index + 1;
  }
}

// True when a field of `fields` holds `expected`.
bool field_holds(const CommandFields& fields, FieldKind kind, int index,
                 const std::string& expected) {
  if (!field_is_set(fields, kind, index))
    return expected.empty();
  char text[kFieldTextSize];
  int length = read_field(fields, kind, index, text, kFieldTextSize);
  return length >= 0 && std::string(text, (size_t)length) == expected;
}

// Checks a record against the tokenizer's rules for the piece `chars`.
void check_fields(const CommandFields& fields, int result,
                  const std::string& chars) {
  ModelFields model = model_tokenize(chars);
  check(result == model.result && fields.ignored_at == model.ignored_at &&
        fields.hyphen_at == model.hyphen_at);
  if (result == 1)
    return;
  for (int i = 0; i < kWordsPerList; ++i) {
    check(field_holds(fields, kAWord, i, model.a[i]));
    check(field_holds(fields, kBWord, i, model.b[i]));
  }
  check(field_holds(fields, kDText, 0, model.d));
  check(!field_is_set(fields, kCText, 0));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0)
    return 0;
  FuzzHost host(data + 1, size - 1, chunk_from(data[0]));
  FuzzHost plain_host(data + 1, size - 1, chunk_from(data[0]));
  static TextStream in, plain_in;
  static TextStream work, plain_work;
  static PieceBuffer line;
  static CommandFields fields, plain_fields;
  check(open_for_reading(in, host, "in") == 0);
  check(open_for_writing(work, host, "work") == 0);
  check(open_for_reading(plain_in, plain_host, "in") == 0);
  check(open_for_writing(plain_work, plain_host, "work") == 0);
  for (;;) {
    PieceSpan piece;
    ReadStatus status = take_piece(in, piece);
    check(status == read_piece(plain_in, line));
    if (status != kReadSome)
      break;
    std::string chars(piece.text, (size_t)piece.length);
    check(chars + (piece.ends_line ? "\n" : "") ==
          std::string(line.text, (size_t)line.length));
    int result = tokenize_piece(piece.text, piece.length, fields);
    check_fields(fields, result, chars);
    check(tokenize_line(line.text, plain_fields) == result);
    if (result == 1)
      continue;
    host.written.clear();
    plain_host.written.clear();
    int ended = translate_line(fields, work);
    check(ended == 0 || ended == 1);
    check(translate_line(plain_fields, plain_work) == ended);
    check(flush_stream(work) == 0 && flush_stream(plain_work) == 0);
    check(host.written == plain_host.written);
    check_piece(script_lines(host.written), ended);
    if (ended == 1)
      break;
  }
  close_file(in);
  close_file(plain_in);
  check(close_file(work) == 0);
  check(close_file(plain_work) == 0);
  return 0;
}
