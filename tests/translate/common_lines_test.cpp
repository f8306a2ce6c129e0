// The common lines' fast path (common_lines.h) against the plain rule: the
// conversion's loop run both ways (translate_pieces with and without the
// common lines) must write the same script body, in the same host writes,
// after the same host reads, on the bench corpora, on random files, and
// with every line start at every seam of the reading buffer. The table
// says which lines the fast path takes and which it leaves to the plain
// rule. Builds without the fast path run the same comparisons, which then
// hold trivially, and skip the table.
#include "translate/script_body.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "command_lines.h"
#include "memory_host.h"

namespace {

// A MemoryHost that notes the size of every read asked for and of every
// write made.
class LoggingHost : public MemoryHost {
 public:
  std::vector<int> reads;
  std::vector<int> writes;
  int read_bytes(HostHandle handle, char* buffer, int capacity) override {
    reads.push_back(capacity);
    return MemoryHost::read_bytes(handle, buffer, capacity);
  }
  int write_bytes(HostHandle handle, const char* bytes, int count) override {
    writes.push_back(count);
    return MemoryHost::write_bytes(handle, bytes, count);
  }
};

// What one run of the loop did.
struct Body {
  std::string text;
  std::vector<int> reads;
  std::vector<int> writes;
  BodyEnd end = kBodyDone;
  bool operator==(const Body& other) const {
    return text == other.text && reads == other.reads &&
           writes == other.writes && end == other.end;
  }
};

void PrintTo(const Body& body, std::ostream* out) {
  *out << body.text.size() << " bytes, " << body.reads.size() << " reads, "
       << body.writes.size() << " writes, end " << body.end;
}

// Fills the buffer of `stream`, a closed stream, with common lines, as
// an earlier file would have left it: a scan that looks past the bytes
// read finds them.
void leave_common_lines(TextStream& stream) {
  MemoryHost host;
  std::string& lines = host.files["D"];
  while (lines.size() < (size_t)kStreamBufferSize)
    lines += "LEFT OVER\r\n";
  EXPECT_EQ(open_for_reading(stream, host, "D"), 0);
  EXPECT_EQ(read_more(stream), kReadSome);
  close_file(stream);
}

// `loop(command, fields, work)`, a loop of the conversion, over the
// command file `bytes`, the host giving at most `chunk` bytes a read.
template <typename Loop>
Body run_loop(const std::string& bytes, int chunk, Loop loop) {
  LoggingHost host;
  host.read_chunk = chunk;
  host.files["C"] = bytes;
  static TextStream command, work;
  static CommandFields fields;
  init_stream(command);
  init_stream(work);
  leave_common_lines(command);
  EXPECT_EQ(open_for_reading(command, host, "C"), 0);
  EXPECT_EQ(open_for_writing(work, host, "W"), 0);
  Body body;
  body.end = loop(command, fields, work);
  EXPECT_EQ(close_file(work), 0);
  close_file(command);
  body.text = host.files["W"];
  body.reads = host.reads;
  body.writes = host.writes;
  return body;
}

// The conversion's loop over the command file `bytes`, the host giving at
// most `chunk` bytes a read.
Body convert(const std::string& bytes, int chunk, bool common_lines) {
  return run_loop(bytes, chunk,
                  [common_lines](TextStream& command, CommandFields& fields,
                                 TextStream& work) {
                    return translate_pieces(command, fields, work,
                                            common_lines);
                  });
}

// The loop both ways on `bytes`; gives the plain way's script body.
std::string expect_same_both_ways(const std::string& bytes, int chunk,
                                  const std::string& what) {
  Body plain = convert(bytes, chunk, false);
  Body fast = convert(bytes, chunk, true);
  if (fast == plain)
    return plain.text;
  size_t at = 0;
  while (at < fast.text.size() && at < plain.text.size() &&
         fast.text[at] == plain.text[at])
    ++at;
  ADD_FAILURE() << what << ", reads of at most " << chunk << ": "
                << ::testing::PrintToString(fast) << " against the plain "
                << ::testing::PrintToString(plain)
                << ", the text first differs at " << at << ": "
                << ::testing::PrintToString(fast.text.substr(at, 40))
                << " against "
                << ::testing::PrintToString(plain.text.substr(at, 40));
  return plain.text;
}

// expect_same_both_ways on a file that no end command cuts short: its
// script body is longer than half of it.
void expect_same_on_whole_file(const std::string& bytes, int chunk,
                               const std::string& what) {
  EXPECT_GT(expect_same_both_ways(bytes, chunk, what).size(), bytes.size() / 2)
      << what;
}

// Read sizes that put the seams between reads in many places, besides the
// whole buffer.
const int kChunks[] = {1 << 20, 4099, 61};

// A command file of `lines`, made by `line`, CR LF.
template <typename Line>
std::string corpus(Line line, size_t bytes) {
  Random random;
  std::string file;
  while (file.size() < bytes) {
    file += line(random);
    file += "\r\n";
  }
  return file + "EXIT\r\n";
}

TEST(CommonLines, SameAsThePlainRuleOnEveryCorpus) {
  const size_t bytes = 3 * (size_t)kStreamBufferSize + 1000;
  const std::string files[] = {corpus(command_line, bytes),
                               corpus(user_command_line, bytes),
                               corpus(short_command_line, bytes)};
  for (const std::string& file : files) {
    for (int chunk : kChunks)
      expect_same_on_whole_file(file, chunk, "a bench corpus");
  }
}

// Lines of every kind the fast path takes or leaves, with the pieces of
// the plain rule's special cases among them.
std::string random_line(Random& random) {
  static const char* const kWords[] = {"MAIL",
                                       "forum",
                                       "Sig",
                                       "SEND",
                                       "in",
                                       "INBOX",
                                       "up",
                                       "Tl",
                                       "READ",
                                       "x",
                                       "CHAT",
                                       "MEMO.TXT",
                                       "\x93\xfa\x96\x7b",
                                       "A#B",
                                       "sendx",
                                       "Club"};
  static const char* const kOdd[] = {",", "/",    "(",   ")",    "-",
                                     ";", "'",    "\r",  "\t",   "  ",
                                     "#", "EXIT", "off", "Quit", "\n"};
  std::string line;
  if (random.below(8) == 0)
    line += random.below(2) ? " " : "#";
  unsigned words = random.below(12);
  for (unsigned i = 0; i < words; ++i) {
    if (i > 0)
      line += random.below(6) ? " " : "   ";
    // An end command only behind the command word, so that the file is
    // read to its end.
    if (i > 0 && random.below(20) == 0)
      line += kOdd[random.below(sizeof kOdd / sizeof kOdd[0])];
    else if (i == 0 && random.below(20) == 0)
      line += kOdd[random.below(11)];
    line += random.pick(kWords);
  }
  if (random.below(40) == 0)
    line += std::string(60 + random.below(100), 'L');
  return line;
}

// A random file of lines, mostly CR LF, now and then LF alone, the last
// line sometimes without a line end, some files ended by a 0x1A with text
// behind it.
std::string random_file(Random& random, size_t bytes) {
  std::string file;
  while (file.size() < bytes) {
    std::string line = random_line(random);
    // A zero byte, which a word of the table cannot hold.
    if (random.below(200) == 0)
      line += std::string("AB\0CD", 5);
    file += line;
    file += random.below(10) ? "\r\n" : "\n";
  }
  if (random.below(2))
    file += "LAST LINE";
  if (random.below(3) == 0)
    file += "\x1a" + random_line(random) + "\r\n";
  return file;
}

TEST(CommonLines, SameAsThePlainRuleOnRandomFiles) {
  Random random;
  for (int round = 0; round < 40; ++round) {
    size_t bytes = round < 30 ? 2000 + random.below(30000)
                              : (size_t)kStreamBufferSize + random.below(90000);
    std::string file = random_file(random, bytes);
    for (int chunk : kChunks)
      expect_same_on_whole_file(file, chunk,
                                "random file " + std::to_string(round));
  }
}

// Every line start falls on every byte around the end of the reading
// buffer and of a read: the same common lines behind a first line of each
// length.
TEST(CommonLines, SameAsThePlainRuleAtEverySeam) {
  Random random;
  std::string lines;
  while (lines.size() < (size_t)kStreamBufferSize + 20000) {
    lines += short_command_line(random);
    lines += "\r\n";
    lines += random_line(random);
    lines += "\r\n";
  }
  // Past the longest common line, its line end and the byte behind it.
  for (int shift = 0; shift <= 70; ++shift) {
    std::string file = std::string(shift, 'S') + "\r\n" + lines;
    for (int chunk : {1 << 20, 4096})
      expect_same_on_whole_file(file, chunk, "shift " + std::to_string(shift));
  }
}

// A file or a read that ends inside a line, at every byte of a few
// lines: the buffer behind the bytes read holds common lines of an earlier
// file, which no line may take in.
TEST(CommonLines, SameAsThePlainRuleWhereTheBytesReadEnd) {
  const std::string lines =
      "MAIL READ\r\nchat x y z\r\nSIG BOB\r\nforum up news\r\n";
  for (size_t cut = 0; cut <= lines.size(); ++cut) {
    for (int chunk : {1 << 20, 7, 1})
      expect_same_both_ways(lines.substr(0, cut), chunk,
                            "cut at " + std::to_string(cut));
  }
}

// The loop with the script lines' plain rule alone: the room of every
// line checked as it is written (CheckedLines), where translate_line
// checks all of a command's lines at once when they fit at their longest
// (FastLines, command_room).
BodyEnd translate_line_by_line(TextStream& command, CommandFields& fields,
                               TextStream& work) {
  for (;;) {
    PieceSpan piece;
    ReadStatus status = take_piece(command, piece);
    if (status != kReadSome)
      return status == kReadFailed ? kBodyReadFailed : kBodyDone;
    if (tokenize_piece(piece.text, piece.length, fields) == kLineIgnored ||
        !tag_holds_bytes(fields, 0))
      continue;
    script_writer::CheckedLines lines = {&work};
    bool ended = script_writer::write_command(
        lines, fields, script_writer::command_keyword(fields));
    if (stream_failed(work))
      return kBodyWriteFailed;
    if (ended)
      return kBodyDone;
  }
}

// A command whose lines are checked at once writes them where checking
// each line would: the same text in the same host writes, over many
// buffers of the work stream.
TEST(CommonLines, OneRoomCheckWritesWhereEveryLineCheckedWould) {
  Random random;
  const size_t bytes = 6 * (size_t)kStreamBufferSize;
  const std::string files[] = {corpus(command_line, bytes),
                               corpus(user_command_line, bytes),
                               random_file(random, bytes)};
  for (const std::string& file : files) {
    for (int chunk : {1 << 20, 4099}) {
      Body checked = run_loop(file, chunk, translate_line_by_line);
      EXPECT_GT(checked.writes.size(), 4u);
      EXPECT_EQ(convert(file, chunk, false), checked) << "reads of " << chunk;
    }
  }
}

#if defined(CMD2SCR_COMMON_LINES)
// Which lines the fast path takes: a line, then lines with a lone CR,
// which it leaves. It takes the line with its line end, or nothing.
struct TableRow {
  const char* line;
  const char* line_end;
  bool taken;
};

// clang-format off
const TableRow kRows[] = {
    {"MAIL READ", "\r\n", true},
    {"chat memo.txt   log.lzh  ", "\r\n", true},
    {"Mail uP NEWS", "\r\n", true},
    {"FORUM TLX", "\n", true},
    {"sig Hanako ignored", "\r\n", true},
    {"SIG", "\r\n", true},
    {"SENDX MEMO.TXT", "\r\n", true},
    {"index", "\r\n", true},
    {"A#B C", "\r\n", true},
    {"\x93\xfa\x96\x7b \x89\xd4", "\r\n", true},
    {"a b c d e f g h i j", "\r\n", true},     // ten words: A[9]
    {"a b c d e f g h i j k", "\r\n", false},  // eleven
    {"MAIL UP c d e f g h i j k", "\r\n", false},
    {"SIG a b c d e f g h i j k l", "\r\n", true},
    {"EXIT", "\r\n", false},
    {"offline now", "\r\n", false},
    {"QUITE", "\r\n", false},
    {"X", "\r\n", true},  // nothing to write
    {"", "\r\n", true},
    {"  # X", "\r\n", true},
    {" MAIL READ", "\r\n", true},
    {"#MAIL READ", "\r\n", true},
    {"# ; a comment", "\r\n", true},
    {"'a comment", "\r\n", true},
    {"#(X) Y", "\r\n", false},  // "(" stored as a letter
    {"MAIL\tREAD", "\r\n", true},
    {"\t\tMAIL READ", "\r\n", true},
    {"MAIL \x01", "\r\n", false},
    {"MAIL READ\rX", "\r\n", false},
    {"MAIL READ", "\r", false},
    {"MAIL (BOB)", "\r\n", true},
    {"Mail up x (ALICE, BOB)", "\r\n", true},
    {"CHAT A, B/C (D-E) F", "\r\n", true},
    {"MAIL SEND -Meeting on, Saturday/x) (ALICE)", "\r\n", true},
    {"FORUM -", "\r\n", true},
    {"MAIL -TEXT", "\r\n", true},
    {"MAIL,READ", "\r\n", true},
    {"SIG ,BOB", "\r\n", true},
    {"IN A/B", "\r\n", true},
    {"MAIL READ ; late", "\r\n", true},  // ignored: nothing written
    {"EXIT ; late", "\r\n", true},       // ignored too
    {"MAIL 'READ", "\r\n", true},
    {"MAIL RE)AD", "\r\n", false},      // a word of two runs
    {"MAIL (A) (B)", "\r\n", false},    // a second list
    {"X 1 2 3 4 5 6 7 8 (A)", "\r\n", true},
    {"X 1 2 3 4 5 6 7 8 9 (A)", "\r\n", false},  // more runs than ten
    {"X -a b c d e f g h i", "\r\n", true},
    {"X -a b c d e f g h i j", "\r\n", false},
    {"X 1,,,,,,,,,,,,,,,,,,,,,,", "\r\n", true},  // empty words behind
    {"X 1,,,,,,,,,,2", "\r\n", false},            // a word at index 11
    {"(MAIL)", "\r\n", false},
    {",MAIL", "\r\n", false},
    {"MAIL \x1a", "\r\n", false},
    // The longest: its CR the window's last byte, its LF the one behind.
    {"012345678901234567890123456789012345678901234567890123456789012",
     "\r\n", true},
    {"0123456789012345678901234567890123456789012345678901234567890123",
     "\r\n", false},
};
// clang-format on

TEST(CommonLines, TakesTheCommonLinesAndLeavesTheRest) {
  for (const TableRow& row : kRows) {
    std::string line = std::string(row.line) + row.line_end;
    std::string file = line;
    while (file.size() < 200)
      file += "A\rB\r\n";
    MemoryHost host;
    host.files["C"] = file;
    TextStream command, work;
    init_stream(command);
    init_stream(work);
    ASSERT_EQ(open_for_reading(command, host, "C"), 0);
    ASSERT_EQ(open_for_writing(work, host, "W"), 0);
    ASSERT_EQ(read_more(command), kReadSome);
    common_lines::convert_common_lines(command, work);
    EXPECT_EQ(unread_offset(command), row.taken ? (FileLength)line.size() : 0)
        << row.line;
    close_file(work);
    close_file(command);
    expect_same_both_ways(file, 1 << 20, row.line);
  }
  // A line of a zero byte, which the table cannot hold.
  std::string zero = std::string("MAIL\0READ\r\n", 11);
  while (zero.size() < 200)
    zero += "A\rB\r\n";
  expect_same_both_ways(zero, 1 << 20, "a zero byte");
}

// The fast path classes 16 bytes at a time with masks of its own: each
// byte must fall where the byte class table puts it (the separators are
// every class but the ordinary bytes, the blank, the line feed and the
// zero byte; the controls, which end a common line, every byte below a
// blank but the tab).
TEST(CommonLines, BlocksClassEveryByteAsTheTable) {
  for (int b = 0; b < 256; ++b) {
    char block[16];
    memset(block, b, sizeof block);
    unsigned separators, controls;
    unsigned blanks = common_lines::block_bits(block, &separators, &controls);
    ByteClass kind = byte_class((char)b);
    EXPECT_EQ(blanks, kind == kBlank ? 0xFFFFu : 0u) << b;
    bool separator = kind != kPlain && kind != kBlank && kind != kLineFeed &&
                     kind != kTextEnd;
    EXPECT_EQ(separators, separator ? 0xFFFFu : 0u) << b;
    EXPECT_EQ(controls, b < ' ' && b != '\t' ? 0xFFFFu : 0u) << b;
  }
}
#endif

}  // namespace
