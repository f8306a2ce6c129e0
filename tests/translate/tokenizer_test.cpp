#include "translate/tokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "field_append.h"
#include "tokenizer_model.h"
#include "memory_host.h"
#include "dostext/text_stream.h"

namespace {

std::string field_text(const CommandFields& fields, FieldKind kind, int index) {
  char text[kFieldTextSize];
  EXPECT_GE(read_field(fields, kind, index, text, kFieldTextSize), 0);
  return text;
}

// The set fields in the order A, B, C, D, such as "A0:MAIL A1:X B0:y D:z".
std::string describe(const CommandFields& fields) {
  std::string out;
  auto add = [&](const std::string& name, FieldKind kind, int index) {
    if (!field_is_set(fields, kind, index))
      return;
    if (!out.empty())
      out += ' ';
    out += name + ":" + field_text(fields, kind, index);
  };
  for (int i = 0; i < kWordsPerList; ++i)
    add("A" + std::to_string(i), kAWord, i);
  for (int i = 0; i < kWordsPerList; ++i)
    add("B" + std::to_string(i), kBWord, i);
  add("C", kCText, 0);
  add("D", kDText, 0);
  return out;
}

struct TokenizeCase {
  const char* piece;  // exactly as the line buffer holds it
  TokenizeResult result;
  const char* fields;  // describe() of the record; unused for kLineIgnored
};

void check_cases(const std::vector<TokenizeCase>& cases) {
  for (const TokenizeCase& c : cases) {
    CommandFields fields;
    TokenizeResult result = tokenize_line(c.piece, fields);
    EXPECT_EQ(result, c.result) << "piece: \"" << c.piece << "\"";
    if (result == kLineSplit && c.result == kLineSplit)
      EXPECT_EQ(describe(fields), c.fields) << "piece: \"" << c.piece << "\"";
  }
}

// Every piece that read_piece delivers from a file holding `bytes`.
std::vector<std::string> read_pieces(const std::string& bytes) {
  MemoryHost host;
  host.files["C"] = bytes;
  TextStream stream;
  init_stream(stream);
  EXPECT_EQ(open_for_reading(stream, host, "C"), 0);
  std::vector<std::string> pieces;
  PieceBuffer line;
  while (read_piece(stream, line) == kReadSome)
    pieces.push_back(line.text);
  close_file(stream);
  return pieces;
}

// Distinct one-letter words, so that 40 of them fit in one piece.
const char kWordLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN";

// `count` one-letter words separated by blanks.
std::string letter_words(int count) {
  std::string words;
  for (int i = 0; i < count; ++i)
    words += std::string(i > 0 ? " " : "") + kWordLetters[i];
  return words;
}

// describe() of the list `list` ("A" or "B") holding letter_words(count).
std::string letter_fields(const std::string& list, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) {
    out += std::string(i > 0 ? " " : "") + list + std::to_string(i) + ":" +
           kWordLetters[i];
  }
  return out;
}

TEST(TokenizerTest, IgnoredAndEmptyLines) {
  check_cases({
      {"", kLineSplit, ""},
      {"\n", kLineSplit, ""},
      // The first byte must stand before the line's last character.
      {"X\n", kLineSplit, ""},
      {"   X\n", kLineSplit, ""},
      {";\n", kLineSplit, ""},
      {"  ;\n", kLineSplit, ""},
      {"'\n", kLineSplit, ""},
      {"XY\n", kLineSplit, "A0:XY"},
      {";X\n", kLineIgnored, ""},
      {"  ;comment\n", kLineIgnored, ""},
      {"'X\n", kLineIgnored, ""},
      {"#;x\n", kLineIgnored, ""},
      {"\t#';x\n", kLineIgnored, ""},
      {"MAIL SEND;x\n", kLineIgnored, ""},
      {"MAIL;\n", kLineIgnored, ""},
      {"MAIL (A B) -x;\n", kLineIgnored, ""},
      // An apostrophe after the first byte ignores the line as well.
      {"MAIL 'text\n", kLineIgnored, ""},
      {"MAIL'\n", kLineIgnored, ""},
      {"MAIL (A 'B)\n", kLineIgnored, ""},
      {"MAIL -x'y\n", kLineIgnored, ""},
  });
}

TEST(TokenizerTest, WordSeparators) {
  check_cases({
      {"\t# MAIL X\n", kLineSplit, "A0:MAIL A1:X"},
      // Whatever comes first begins the command word.
      {"(A B)\n", kLineSplit, "A0:(A A1:B"},
      {",A\n", kLineSplit, "A0:,A"},
      {"-A B\n", kLineSplit, "A0:-A A1:B"},
      {"MAIL  SEND   TO\n", kLineSplit, "A0:MAIL A1:SEND A2:TO"},
      {"MAIL \n", kLineSplit, "A0:MAIL"},
      {"A,B\n", kLineSplit, "A0:A A1:B"},
      {"A/B\n", kLineSplit, "A0:A A1:B"},
      // A comma or slash next to a blank, or two in a row, leave an empty
      // word between their neighbours.
      {"A, B\n", kLineSplit, "A0:A A2:B"},
      {"A ,B\n", kLineSplit, "A0:A A2:B"},
      {"A , B\n", kLineSplit, "A0:A A2:B"},
      {"A,,B\n", kLineSplit, "A0:A A2:B"},
      {"A/ B\n", kLineSplit, "A0:A A2:B"},
      {"X, ,Y\n", kLineSplit, "A0:X A3:Y"},
      // Tabs and number signs separate nothing after the first byte.
      {"MAIL\tSEND\n", kLineSplit, "A0:MAIL\tSEND"},
      {"MAIL #x\n", kLineSplit, "A0:MAIL A1:#x"},
  });
}

TEST(TokenizerTest, ParenthesisedList) {
  check_cases({
      {"MAIL SEND (ALICE BOB)\n", kLineSplit,
       "A0:MAIL A1:SEND B0:ALICE B1:BOB"},
      {"X (A,B/C) D\n", kLineSplit, "A0:X B0:A B1:B B2:C B3:D"},
      {"X(A)\n", kLineSplit, "A0:X B0:A"},
      {"X ( A )\n", kLineSplit, "A0:X B0:A"},
      {"X( A)\n", kLineSplit, "A0:X B1:A"},
      // A closing parenthesis does not end the list.
      {"X (A) Y\n", kLineSplit, "A0:X B0:A B1:Y"},
      {"X (A)Y\n", kLineSplit, "A0:X B0:AY"},
      // A second list starts again at B word 0.
      {"X (A B) (C D)\n", kLineSplit, "A0:X B0:AC B1:BD"},
      {"X )Y\n", kLineSplit, "A0:X A1:Y"},
      {"X (A-B C)\n", kLineSplit, "A0:X B0:A-B B1:C"},
      {"MAIL (A\n", kLineSplit, "A0:MAIL B0:A"},
  });
}

TEST(TokenizerTest, HyphenText) {
  check_cases({
      {"MAIL -x y z\n", kLineSplit, "A0:MAIL D:xyz"},
      {"MAIL-x\n", kLineSplit, "A0:MAIL D:x"},
      {"MAIL A-B\n", kLineSplit, "A0:MAIL A1:A D:B"},
      {"MAIL -x-y\n", kLineSplit, "A0:MAIL D:x-y"},
      {"MAIL -x,y/z\n", kLineSplit, "A0:MAIL D:xyz"},
      {"MAIL -x)y/z\n", kLineSplit, "A0:MAIL D:xyz"},
      {"MAIL -x\ty#\n", kLineSplit, "A0:MAIL D:x\ty#"},
      {"MAIL -x (A B) y\n", kLineSplit, "A0:MAIL B0:A B1:B B2:y D:x"},
      {"MAIL -\n", kLineSplit, "A0:MAIL"},
  });
}

TEST(TokenizerTest, BytesStoredUnchanged) {
  check_cases({
      {"mail Send\n", kLineSplit, "A0:mail A1:Send"},
      {"\x82\xA0\x82\xA2 \x93\xFA\x96\x7B\n", kLineSplit,
       "A0:\x82\xA0\x82\xA2 A1:\x93\xFA\x96\x7B"},
      // A line that ended in CR CR LF keeps its first CR.
      {"MAIL X\r\n", kLineSplit, "A0:MAIL A1:X\r"},
      {"SAY \"a%s\"\n", kLineSplit, "A0:SAY A1:\"a%s\""},
  });
}

// A piece without a line feed is split as though one followed it.
TEST(TokenizerTest, PiecesWithoutLineFeed) {
  check_cases({
      {"MAIL SEND", kLineSplit, "A0:MAIL A1:SEND"},
      {"EXIT", kLineSplit, "A0:EXIT"},
      {"XY", kLineSplit, "A0:XY"},
      {"X", kLineSplit, ""},
      {";", kLineSplit, ""},
      {"MAIL;", kLineIgnored, ""},
      {"MAIL (A", kLineSplit, "A0:MAIL B0:A"},
      // A zero byte read from the file ends the text there.
      {"MAIL X\0Y\n", kLineSplit, "A0:MAIL A1:X"},
  });
}

TEST(TokenizerTest, EveryCallStartsFromAnEmptyRecord) {
  CommandFields fields;
  ASSERT_EQ(tokenize_line("MAIL SEND (A B C) -note\n", fields), 0);
  ASSERT_EQ(tokenize_line("X Y\n", fields), 0);
  EXPECT_EQ(describe(fields), "A0:X A1:Y");

  ASSERT_EQ(tokenize_line("MAIL SEND (A B) -x;\n", fields), 1);
  ASSERT_EQ(tokenize_line("\n", fields), 0);
  EXPECT_EQ(describe(fields), "");
}

TEST(TokenizerTest, LongWordsAndListsStayWhole) {
  const std::string word19(19, 'w');
  const std::string word60 = std::string(30, 'a') + std::string(30, 'b');
  check_cases({
      {("MAIL " + word19 + "\n").c_str(), kLineSplit,
       ("A0:MAIL A1:" + word19).c_str()},
      {(word60 + " x\n").c_str(), kLineSplit,
       ("A0:" + word60 + " A1:x").c_str()},
      {("-" + word60 + "\n").c_str(), kLineSplit, ("A0:-" + word60).c_str()},
      {("X -" + word60 + "\n").c_str(), kLineSplit,
       ("A0:X D:" + word60).c_str()},
  });
  for (int count : {26, 40}) {
    CommandFields fields;
    const std::string words = letter_words(count);
    ASSERT_EQ(tokenize_line((words + "\n").c_str(), fields), 0);
    EXPECT_EQ(describe(fields), letter_fields("A", count));
    ASSERT_EQ(tokenize_line(("X (" + words + ")\n").c_str(), fields), 0);
    EXPECT_EQ(describe(fields), "A0:X " + letter_fields("B", count));
  }
}

TEST(TokenizerTest, FullPieceIsScannedToItsEnd) {
  CommandFields fields;
  const std::string letters(kMaxPieceLength, 'q');
  ASSERT_EQ(tokenize_line(letters.c_str(), fields), 0);
  EXPECT_EQ(describe(fields), "A0:" + letters);

  // The highest word index that a piece can reach with a byte.
  const std::string commas = "A" + std::string(kMaxPieceLength - 2, ',') + "B";
  ASSERT_EQ(tokenize_line(commas.c_str(), fields), 0);
  EXPECT_EQ(describe(fields), "A0:A A125:B");

  const std::string list = "X(" + std::string(kMaxPieceLength - 3, ',') + "B";
  ASSERT_EQ(tokenize_line(list.c_str(), fields), 0);
  EXPECT_EQ(describe(fields), "A0:X B124:B");
}

TEST(TokenizerTest, LongLinesSplitPieceByPiece) {
  CommandFields fields;
  const std::string letters(200, 'z');
  std::vector<std::string> pieces = read_pieces(letters + "\r\n");
  ASSERT_EQ(pieces.size(), 2u);
  ASSERT_EQ(tokenize_line(pieces[0].c_str(), fields), 0);
  EXPECT_EQ(describe(fields), "A0:" + letters.substr(0, 127));
  ASSERT_EQ(tokenize_line(pieces[1].c_str(), fields), 0);
  EXPECT_EQ(describe(fields), "A0:" + letters.substr(127));

  // MAIL and twelve words of ten letters: the first piece ends one letter
  // into the twelfth word, which the next piece begins anew.
  std::string line = "MAIL";
  std::string expected_first = "A0:MAIL";
  for (int i = 1; i <= 12; ++i) {
    std::string word(10, (char)('a' + i));
    line += " " + word;
    expected_first +=
        " A" + std::to_string(i) + ":" + (i < 12 ? word : word.substr(0, 1));
  }
  pieces = read_pieces(line + "\r\n");
  ASSERT_EQ(pieces.size(), 2u);
  ASSERT_EQ(tokenize_line(pieces[0].c_str(), fields), 0);
  EXPECT_EQ(describe(fields), expected_first);
  ASSERT_EQ(tokenize_line(pieces[1].c_str(), fields), 0);
  EXPECT_EQ(describe(fields), "A0:" + std::string(9, 'm'));
}

// Texts longer than any piece lie outside what the record can hold: the
// tokenizer looks at a piece's worth of characters, and nothing outside
// the record or in the text changes.
TEST(TokenizerTest, TextLongerThanAPieceStaysInsideTheRecord) {
  struct Guarded {
    char before[16];
    CommandFields fields;
    char after[16];
  };
  std::string many_words;
  for (int i = 0; i < 200; ++i)
    many_words += "A,";
  const std::string texts[] = {std::string(300, 'x'), many_words,
                               "X (" + many_words};
  for (const std::string& text : texts) {
    Guarded guarded;
    for (char& byte : guarded.before)
      byte = '#';
    for (char& byte : guarded.after)
      byte = '#';
    const std::string copy = text;
    EXPECT_EQ(tokenize_line(text.c_str(), guarded.fields), 0);
    EXPECT_EQ(text, copy);
    EXPECT_EQ(std::string(guarded.before, 16), std::string(16, '#'));
    EXPECT_EQ(std::string(guarded.after, 16), std::string(16, '#'));
    EXPECT_LE(stored_bytes(guarded.fields), kMaxStoredBytes);
  }
  CommandFields fields;
  tokenize_line(texts[0].c_str(), fields);
  EXPECT_EQ(describe(fields), "A0:" + std::string(kSplitTextSize, 'x'));
}

// The record's accessors, as the tokenizer and translator use them.
class TokenizerFieldsTest : public ::testing::Test {
 protected:
  void SetUp() override { clear_fields(fields_); }
  CommandFields fields_;
};

TEST_F(TokenizerFieldsTest, FieldsAreSeparateAndKeepTheirOrder) {
  EXPECT_EQ(append_field_byte(fields_, kAWord, 0, 'a'), 0);
  EXPECT_EQ(append_field_byte(fields_, kBWord, 0, 'b'), 0);
  EXPECT_EQ(append_field_byte(fields_, kAWord, 0, 'c'), 0);
  EXPECT_EQ(append_field_byte(fields_, kCText, 0, 'x'), 0);
  EXPECT_EQ(append_field_byte(fields_, kDText, 0, 'y'), 0);
  EXPECT_EQ(append_field_byte(fields_, kAWord, 125, 'z'), 0);
  EXPECT_EQ(append_field_byte(fields_, kBWord, 125, '\xFF'), 0);
  EXPECT_EQ(describe(fields_), "A0:ac A125:z B0:b B125:\xFF C:x D:y");

  // Fields the record does not have, and the zero byte, are refused.
  EXPECT_EQ(append_field_byte(fields_, kAWord, kWordsPerList, 'n'), -1);
  EXPECT_EQ(append_field_byte(fields_, kBWord, -1, 'n'), -1);
  EXPECT_EQ(append_field_byte(fields_, kCText, 1, 'n'), -1);
  EXPECT_EQ(append_field_byte(fields_, kAWord, 1, '\0'), -1);
  EXPECT_FALSE(field_is_set(fields_, kAWord, kWordsPerList));
  EXPECT_FALSE(field_is_set(fields_, kDText, 1));
  EXPECT_EQ(field_text(fields_, kAWord, -1), "");
  EXPECT_EQ(describe(fields_), "A0:ac A125:z B0:b B125:\xFF C:x D:y");

  clear_fields(fields_);
  EXPECT_EQ(describe(fields_), "");
}

TEST_F(TokenizerFieldsTest, FullRecordRefusesMoreBytes) {
  for (int i = 0; i < kMaxStoredBytes; ++i)
    ASSERT_EQ(append_field_byte(fields_, kBWord, i % 2, 'b'), 0);
  EXPECT_EQ(append_field_byte(fields_, kAWord, 0, 'a'), -1);
  EXPECT_FALSE(field_is_set(fields_, kAWord, 0));
  EXPECT_EQ(field_text(fields_, kBWord, 0),
            std::string(kMaxStoredBytes / 2, 'b'));
}

TEST_F(TokenizerFieldsTest, SetFieldReplacesOnlyItsField) {
  append_field_byte(fields_, kAWord, 0, 's');
  append_field_byte(fields_, kAWord, 1, 'x');
  append_field_byte(fields_, kAWord, 0, 'e');
  EXPECT_EQ(set_field(fields_, kAWord, 0, "SENDT"), 0);
  EXPECT_EQ(describe(fields_), "A0:SENDT A1:x");
  EXPECT_EQ(set_field(fields_, kDText, 0, ""), 0);
  EXPECT_EQ(set_field(fields_, kAWord, 1, ""), 0);
  EXPECT_EQ(describe(fields_), "A0:SENDT");
  EXPECT_EQ(set_field(fields_, kCText, 2, "x"), -1);

  // A field of one run grows and shrinks where it stands; the fields
  // behind it keep their bytes and take more.
  ASSERT_EQ(tokenize_line("SEND x (b,c)\n", fields_), 0);
  EXPECT_EQ(set_field(fields_, kAWord, 0, "SENDT"), 0);
  EXPECT_EQ(describe(fields_), "A0:SENDT A1:x B0:b B1:c");
  EXPECT_EQ(set_field(fields_, kBWord, 0, "b2"), 0);
  EXPECT_EQ(set_field(fields_, kAWord, 0, "I"), 0);
  append_field_byte(fields_, kAWord, 1, 'y');
  append_field_byte(fields_, kBWord, 1, 'd');
  EXPECT_EQ(describe(fields_), "A0:I A1:xy B0:b2 B1:cd");

  // Without room for the new text nothing changes. One byte is left free.
  clear_fields(fields_);
  append_field_byte(fields_, kAWord, 0, 'S');
  for (int i = 2; i < kMaxStoredBytes; ++i)
    append_field_byte(fields_, kDText, 0, 'd');
  EXPECT_EQ(set_field(fields_, kAWord, 0, "SE"), 0);
  EXPECT_EQ(set_field(fields_, kAWord, 0, "SEN"), -1);
  EXPECT_EQ(field_text(fields_, kAWord, 0), "SE");
  EXPECT_EQ(field_text(fields_, kDText, 0),
            std::string(kMaxStoredBytes - 2, 'd'));

  // A record straight from the tokenizer, its runs all in the text, is
  // renamed where the run stands only while the new text fits: a command
  // word of 2 bytes in a full piece takes 3 bytes, not 8.
  std::string full_line = "ab " + std::string(kSplitTextSize - 3, 'x');
  std::string readable = full_line + std::string(kFieldReadSlack, ' ');
  ASSERT_EQ(tokenize_piece(readable.data(), (int)full_line.size(), fields_),
            kLineSplit);
  EXPECT_EQ(set_field(fields_, kAWord, 0, "abcdefgh"), -1);
  EXPECT_EQ(field_text(fields_, kAWord, 0), "ab");
  EXPECT_EQ(set_field(fields_, kAWord, 0, "abc"), 0);
  EXPECT_EQ(describe(fields_),
            "A0:abc A1:" + std::string(kSplitTextSize - 3, 'x'));
}

TEST_F(TokenizerFieldsTest, CopyFieldJoinsTheRunsOfAField) {
  // B word 0 gets a run before and after B word 1's.
  ASSERT_EQ(tokenize_line("MAIL (ab,x) (cd\n", fields_), 0);
  char out[kFieldCopySize];
  int length = copy_field(fields_, kBWord, 0, out);
  EXPECT_EQ(std::string(out, length), "abcd");
  length = copy_field(fields_, kBWord, 1, out);
  EXPECT_EQ(std::string(out, length), "x");
  EXPECT_EQ(copy_field(fields_, kBWord, 2, out), 0);
  EXPECT_EQ(copy_field(fields_, kBWord, kWordsPerList, out), 0);
  // A field that fills the whole record comes out whole.
  clear_fields(fields_);
  std::string full(kMaxStoredBytes, 'w');
  ASSERT_EQ(
      append_field_bytes(fields_, kDText, 0, full.data(), kMaxStoredBytes), 0);
  length = copy_field(fields_, kDText, 0, out);
  EXPECT_EQ(std::string(out, length), full);
}

TEST_F(TokenizerFieldsTest, ReadFieldKeepsToTheBuffer) {
  for (char byte : std::string("MAIL"))
    append_field_byte(fields_, kAWord, 0, byte);
  char text[4] = {'#', '#', '#', '#'};
  EXPECT_EQ(read_field(fields_, kAWord, 0, text, 4), -1);
  EXPECT_STREQ(text, "MAI");
  char wide[5];
  EXPECT_EQ(read_field(fields_, kAWord, 0, wide, 5), 4);
  EXPECT_STREQ(wide, "MAIL");
  EXPECT_EQ(read_field(fields_, kAWord, 0, wide, 0), -1);
}

}  // namespace

TEST(TokenizerTest, OffsetsOfTheHyphenAndTheIgnoringMark) {
  struct OffsetCase {
    const char* piece;
    int hyphen_at;
    int ignored_at;
  };
  // clang-format off
  const OffsetCase cases[] = {
      {"MAIL X\n", -1, -1},
      {"MAIL -text\n", 5, -1},
      {"MAIL X-text -more\n", 6, -1},
      // A hyphen among the B words, or first on the line, is stored.
      {"MAIL (A-B)\n", -1, -1},
      {"-MAIL\n", -1, -1},
      {"  ;comment\n", -1, 2},
      {"MAIL -x;y\n", 5, 7},
      {"MAIL 'x\n", -1, 5},
      // A line with no first byte is empty, not ignored.
      {";\n", -1, -1},
  };
  // clang-format on
  for (const OffsetCase& c : cases) {
    CommandFields fields;
    tokenize_line(c.piece, fields);
    EXPECT_EQ(fields.hyphen_at, c.hyphen_at) << c.piece;
    EXPECT_EQ(fields.ignored_at, c.ignored_at) << c.piece;
  }
}

namespace {

// The difference between the record and the model's fields, or "".
std::string compare_with_model(const CommandFields& fields, int result,
                               const ModelFields& model) {
  std::string out;
  if (result != model.result)
    return "result " + std::to_string(result);
  if (fields.ignored_at != model.ignored_at)
    out += " ignored_at " + std::to_string(fields.ignored_at);
  if (fields.hyphen_at != model.hyphen_at)
    out += " hyphen_at " + std::to_string(fields.hyphen_at);
  if (result == 1)
    return out;
  for (int i = 0; i < kWordsPerList; ++i) {
    if (field_text(fields, kAWord, i) != model.a[i])
      out += " A" + std::to_string(i) + ":" + field_text(fields, kAWord, i);
    if (field_text(fields, kBWord, i) != model.b[i])
      out += " B" + std::to_string(i) + ":" + field_text(fields, kBWord, i);
  }
  if (field_text(fields, kDText, 0) != model.d)
    out += " D:" + field_text(fields, kDText, 0);
  if (field_is_set(fields, kCText, 0))
    out += " C set";
  return out;
}

// Random pieces of every length up to a full one, mostly of the bytes
// that the tokenizer acts on, compared with the plain rules byte for byte:
// tokenize_piece where the piece stands in a buffer, with bytes behind it
// that would change the result were they looked at, and tokenize_line of
// the piece as read_piece gives it.
TEST(TokenizerTest, AgreesWithThePlainRules) {
  const char alphabet[] = " ,/()-;'#\t\r\0\x82xyzXY";
  unsigned state = 21;
  auto next = [&state](unsigned n) {
    state = state * 1103515245u + 12345u;
    return (state >> 16) % n;
  };
  CommandFields fields;
  clear_fields(fields);  // tokenize_piece takes a record in order
  for (int round = 0; round < 20000; ++round) {
    int length = (int)next(kMaxPieceLength + 1);
    if (round % 3 == 0)
      length %= 24;
    std::string chars;
    for (int i = 0; i < length; ++i)
      chars += next(3) == 0 ? (char)('a' + next(26))
                            : alphabet[next(sizeof alphabet - 1)];
    ModelFields model = model_tokenize(chars);
    std::string buffer =
        chars + "a b(c)-d;'" + std::string(kFieldReadSlack, 'x');
    int result = tokenize_piece(buffer.data(), length, fields);
    ASSERT_EQ(compare_with_model(fields, result, model), "")
        << "piece " << ::testing::PrintToString(chars);
    if (chars.find('\0') == std::string::npos) {
      result = tokenize_line((chars + "\n").c_str(), fields);
      ASSERT_EQ(compare_with_model(fields, result, model), "")
          << "line " << ::testing::PrintToString(chars);
    }
  }
}

}  // namespace
