#include "translate/translator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "memory_host.h"
#include "dostext/text_stream.h"
#include "translate/tokenizer.h"

namespace {

// The file's text with its CR LF line ends shown as "\n".
std::string with_line_feeds(const std::string& bytes) {
  std::string text;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
      continue;
    text += bytes[i];
  }
  return text;
}

// A work file in memory that a test writes script lines to.
class WorkFile {
 public:
  WorkFile() {
    init_stream(stream);
    EXPECT_EQ(open_for_writing(stream, host, "W"), 0);
  }
  // Closes the work file and gives its text, line ends as "\n".
  std::string text() {
    close_file(stream);
    return with_line_feeds(host.files["W"]);
  }
  MemoryHost host;
  TextStream stream;
};

// The script lines that translate_line writes for `fields`.
std::string translate(CommandFields& fields, int* result = nullptr) {
  WorkFile work;
  int status = translate_line(fields, work.stream);
  if (result != nullptr)
    *result = status;
  return work.text();
}

// The script lines for one command line, `piece` as the line buffer holds
// it.
std::string translate_piece(const char* piece, int* result = nullptr) {
  CommandFields fields;
  EXPECT_EQ(tokenize_line(piece, fields), 0) << piece;
  return translate(fields, result);
}

// What the conversion run makes of a command file holding `bytes`: every
// piece split and translated up to the first end command.
std::string convert(const std::string& bytes) {
  MemoryHost host;
  host.files["C"] = bytes;
  TextStream commands;
  init_stream(commands);
  EXPECT_EQ(open_for_reading(commands, host, "C"), 0);
  WorkFile work;
  PieceBuffer line;
  CommandFields fields;
  while (read_piece(commands, line) == kReadSome) {
    if (tokenize_line(line.text, fields) == 1)
      continue;
    if (translate_line(fields, work.stream) == 1)
      break;
  }
  close_file(commands);
  return work.text();
}

void append_text(CommandFields& fields, FieldKind kind, int index,
                 const std::string& text) {
  for (char byte : text)
    ASSERT_EQ(append_field_byte(fields, kind, index, byte), 0);
}

struct TranslateCase {
  const char* piece;
  const char* script;
  int result;
};

void check_cases(const std::vector<TranslateCase>& cases) {
  for (const TranslateCase& c : cases) {
    int result = -1;
    EXPECT_EQ(translate_piece(c.piece, &result), c.script)
        << "piece: \"" << c.piece << "\"";
    EXPECT_EQ(result, c.result) << "piece: \"" << c.piece << "\"";
  }
}

TEST(TranslatorTest, SignatureStandsAlone) {
  check_cases({
      {"SIG\n", "SG = \"\"\n", 0},
      {"SIG x (b c) -d\n", "SG = \"x\"\n", 0},
      {"signature Yamada Taro\n", "SG = \"Yamada\"\n", 0},
      {"SIG 100%\"d\n", "SG = \"100%\"d\"\n", 0},
      {"SI x\n", "A[1] = \"x\"\ngosub SI\n\n", 0},
      // Every letter of the keyword counts, the last one too.
      {"SIX ME\n", "A[1] = \"ME\"\ngosub SIX\n\n", 0},
  });
}

TEST(TranslatorTest, AreaCommands) {
  check_cases({
      {"FORUM\n", "gosub FORUM\n\n", 0},
      {"Forum x y\n", "A[1] = \"x\"\nA[2] = \"y\"\ngosub Forum\n\n", 0},
      {"FORUM up\n", "gosub FORUMUP\n\n", 0},
      {"FORUM UP a b\n", "A[2] = \"a\"\nA[3] = \"b\"\ngosub FORUMUP\n\n", 0},
      {"club up z\n", "A[2] = \"z\"\ngosub clubUP\n\n", 0},
      {"KAIGI Tl x\n", "A[2] = \"x\"\ngosub KAIGITL\n\n", 0},
      // UP and TL are whole-word tests.
      {"FORUM UPX\n", "A[1] = \"UPX\"\ngosub FORUM\n\n", 0},
      {"FORUM TLX (b)\n", "A[1] = \"TLX\"\nB[0] = \"b\"\ngosub FORUMSL\n\n", 0},
      // ... in which the last letter counts too.
      {"FORUM UX NEWS\n", "A[1] = \"UX\"\nA[2] = \"NEWS\"\ngosub FORUM\n\n", 0},
      {"MAIL TX\n", "A[1] = \"TX\"\ngosub MAIL\n\n", 0},
      {"FORUM (a b)\n", "B[0] = \"a\"\nB[1] = \"b\"\ngosub FORUMSL\n\n", 0},
      {"MAIL SEND (ALICE BOB)\n",
       "A[1] = \"SEND\"\nB[0] = \"ALICE\"\nB[1] = \"BOB\"\ngosub MAILSL\n\n",
       0},
      // UP and TL come before a list.
      {"FORUM UP x (a)\n", "A[2] = \"x\"\nB[0] = \"a\"\ngosub FORUMUP\n\n", 0},
      {"MAIL x -note\n", "A[1] = \"x\"\nD[0] = \"note\"\ngosub MAIL\n\n", 0},
      {"MAIL -note (a)\n", "B[0] = \"a\"\nD[0] = \"note\"\ngosub MAILSL\n\n",
       0},
      // Every area keyword matches as a prefix.
      {"MAILBOX UP\n", "gosub MAILBOXUP\n\n", 0},
      {"OLTX UP\n", "gosub OLTXUP\n\n", 0},
      {"BBSLIST TL\n", "gosub BBSLISTTL\n\n", 0},
      {"kaigi UP\n", "gosub kaigiUP\n\n", 0},
      {"CIRCLES (a)\n", "B[0] = \"a\"\ngosub CIRCLESSL\n\n", 0},
      {"ClubHouse (a)\n", "B[0] = \"a\"\ngosub ClubHouseSL\n\n", 0},
      // Shorter words are general commands: no UP, TL or SL form.
      {"CIRCL UP\n", "A[1] = \"UP\"\ngosub CIRCL\n\n", 0},
      {"CLU TL\n", "A[1] = \"TL\"\ngosub CLU\n\n", 0},
      {"OL (a)\n", "B[0] = \"a\"\ngosub OL\n\n", 0},
      {"FORU up\n", "A[1] = \"up\"\ngosub FORU\n\n", 0},
  });
}

TEST(TranslatorTest, EndCommandsWriteOnlyTheirOwariLine) {
  check_cases({
      {"EXIT\n", "OWARI = \"OFF\"\n", 1},
      {"exitnow x (b) -d\n", "OWARI = \"OFF\"\n", 1},
      {"OFF\n", "OWARI = \"ON\"\n", 1},
      {"OFFICE\n", "OWARI = \"ON\"\n", 1},
      {"Offline\n", "OWARI = \"ON\"\n", 1},
      {"quitting\n", "OWARI = \"QUIT\"\n", 1},
      {"EXI\n", "gosub EXI\n\n", 0},
      {"OF x\n", "A[1] = \"x\"\ngosub OF\n\n", 0},
  });
}

TEST(TranslatorTest, GeneralCommands) {
  check_cases({
      {"DOWNLOAD\n", "gosub DOWNLOAD\n\n", 0},
      {"DOWNLOAD a -c (b)\n",
       "A[1] = \"a\"\nB[0] = \"b\"\nD[0] = \"c\"\ngosub DOWNLOAD\n\n", 0},
      {"(x) y\n", "A[1] = \"y\"\ngosub (x\n\n", 0},
      // An empty word hides every later word of its list.
      {"X, y\n", "gosub X\n\n", 0},
      {"X a (b, c)\n", "A[1] = \"a\"\nB[0] = \"b\"\ngosub X\n\n", 0},
      {"FORUM UP ,y\n", "gosub FORUMUP\n\n", 0},
      {"SAY \"q\" 50%s %d\n",
       "A[1] = \"\"q\"\"\nA[2] = \"50%s\"\nA[3] = \"%d\"\ngosub SAY\n\n", 0},
      {"CMD a b c d e f g h i j k\n",
       "A[1] = \"a\"\nA[2] = \"b\"\nA[3] = \"c\"\nA[4] = \"d\"\nA[5] = \"e\"\n"
       "A[6] = \"f\"\nA[7] = \"g\"\nA[8] = \"h\"\nA[9] = \"i\"\n"
       "A[10] = \"j\"\nA[11] = \"k\"\ngosub CMD\n\n",
       0},
  });
}

TEST(TranslatorTest, SendAndInAreRenamed) {
  check_cases({
      {"send\n", "gosub SENDT\n\n", 0},
      {"SENDER x\n", "A[1] = \"x\"\ngosub SENDT\n\n", 0},
      {"SENDT\n", "gosub SENDT\n\n", 0},
      {"SendIn\n", "gosub SENDT\n\n", 0},
      {"inbox (b)\n", "B[0] = \"b\"\ngosub IN\n\n", 0},
      {"Index\n", "gosub IN\n\n", 0},
      {"INSEND\n", "gosub IN\n\n", 0},
      {"SEN\n", "gosub SEN\n\n", 0},
      {"I x\n", "A[1] = \"x\"\ngosub I\n\n", 0},
  });

  // The new name replaces the command word in the record as well.
  CommandFields fields;
  ASSERT_EQ(tokenize_line("sender x\n", fields), 0);
  translate(fields);
  char text[kFieldTextSize];
  read_field(fields, kAWord, 0, text, kFieldTextSize);
  EXPECT_STREQ(text, "SENDT");
  read_field(fields, kAWord, 1, text, kFieldTextSize);
  EXPECT_STREQ(text, "x");
  ASSERT_EQ(tokenize_line("inbox\n", fields), 0);
  translate(fields);
  read_field(fields, kAWord, 0, text, kFieldTextSize);
  EXPECT_STREQ(text, "IN");
}

TEST(TranslatorTest, EmptyCommandWordWritesNothing) {
  CommandFields fields;
  clear_fields(fields);
  append_text(fields, kAWord, 1, "x");
  append_text(fields, kBWord, 0, "b");
  append_text(fields, kCText, 0, "c");
  append_text(fields, kDText, 0, "d");
  int result = -1;
  EXPECT_EQ(translate(fields, &result), "");
  EXPECT_EQ(result, 0);
}

TEST(TranslatorTest, AssignmentLinesComeInOrderABCD) {
  CommandFields fields;
  clear_fields(fields);
  // Filled out of order on purpose.
  append_text(fields, kDText, 0, "d");
  append_text(fields, kCText, 0, "c");
  append_text(fields, kBWord, 1, "b1");
  append_text(fields, kBWord, 0, "b0");
  append_text(fields, kAWord, 2, "a2");
  append_text(fields, kAWord, 1, "a1");
  append_text(fields, kAWord, 0, "CMD");
  EXPECT_EQ(translate(fields),
            "A[1] = \"a1\"\nA[2] = \"a2\"\nB[0] = \"b0\"\nB[1] = \"b1\"\n"
            "C[0] = \"c\"\nD[0] = \"d\"\ngosub CMD\n\n");

  // The C text is written for area commands too, and never for SIG.
  set_field(fields, kAWord, 0, "MAIL");
  EXPECT_EQ(translate(fields),
            "A[1] = \"a1\"\nA[2] = \"a2\"\nB[0] = \"b0\"\nB[1] = \"b1\"\n"
            "C[0] = \"c\"\nD[0] = \"d\"\ngosub MAILSL\n\n");
  set_field(fields, kAWord, 0, "SIG");
  EXPECT_EQ(translate(fields), "SG = \"a1\"\n");
}

TEST(TranslatorTest, LinesReachTheFileWithCrLf) {
  CommandFields fields;
  ASSERT_EQ(tokenize_line("MAIL x\n", fields), 0);
  WorkFile work;
  translate_line(fields, work.stream);
  close_file(work.stream);
  EXPECT_EQ(work.host.files["W"], "A[1] = \"x\"\r\ngosub MAIL\r\n\r\n");
}

TEST(TranslatorTest, EndCommandStopsTheConversion) {
  EXPECT_EQ(convert("MAIL x\r\n; note\r\nEXIT\r\nFORUM\r\n"),
            "A[1] = \"x\"\ngosub MAIL\n\nOWARI = \"OFF\"\n");
  // A last line without a line end is split whole.
  EXPECT_EQ(convert("MAIL SEND"), "A[1] = \"SEND\"\ngosub MAIL\n\n");
  EXPECT_EQ(convert("FORUM\r\nQUIT"), "gosub FORUM\n\nOWARI = \"QUIT\"\n");
}

TEST(TranslatorTest, LongFieldsAndListsComeOutWhole) {
  const std::string word19 = "abcdefghijklmnopqrs";
  const std::string word60(60, 'w');
  EXPECT_EQ(translate_piece(("MAIL " + word19 + "\n").c_str()),
            "A[1] = \"" + word19 + "\"\ngosub MAIL\n\n");
  EXPECT_EQ(
      translate_piece(("X " + word60 + " (" + word60 + ")\n").c_str()),
      "A[1] = \"" + word60 + "\"\nB[0] = \"" + word60 + "\"\ngosub X\n\n");
  EXPECT_EQ(translate_piece(("X -" + word60 + "\n").c_str()),
            "D[0] = \"" + word60 + "\"\ngosub X\n\n");
  EXPECT_EQ(translate_piece(("SIG " + word60 + "\n").c_str()),
            "SG = \"" + word60 + "\"\n");

  for (int count : {26, 40}) {
    std::string line = "CMD";
    std::string list = "X (";
    std::string a_lines;
    std::string b_lines;
    for (int i = 0; i < count; ++i) {
      // One-letter words, so that 40 of them fit in one piece.
      std::string word(1, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN"[i]);
      if (i > 0) {
        line += " " + word;
        a_lines += "A[" + std::to_string(i) + "] = \"" + word + "\"\n";
      }
      list += " " + word;
      b_lines += "B[" + std::to_string(i) + "] = \"" + word + "\"\n";
    }
    EXPECT_EQ(translate_piece((line + "\n").c_str()),
              a_lines + "gosub CMD\n\n");
    EXPECT_EQ(translate_piece((list + ")\n").c_str()), b_lines + "gosub X\n\n");
  }

  // A line of 200 letters arrives as pieces of 127 and 73.
  const std::string letters(200, 'L');
  EXPECT_EQ(convert(letters + "\r\n"), "gosub " + letters.substr(0, 127) +
                                           "\n\ngosub " + letters.substr(127) +
                                           "\n\n");
}

// With every word of a list set, the lines stop at the end of the record.
TEST(TranslatorTest, EmitFieldsStopsAtTheLastWordOfTheRecord) {
  std::string expected;
  CommandFields a_words;
  clear_fields(a_words);
  for (int i = 0; i < kWordsPerList; ++i) {
    append_text(a_words, kAWord, i, "a");
    if (i >= 1)
      expected += "A[" + std::to_string(i) + "] = \"a\"\n";
  }
  WorkFile a_work;
  emit_fields(a_words, a_work.stream, 1, 0);
  EXPECT_EQ(a_work.text(), expected);

  expected.clear();
  CommandFields b_words;
  clear_fields(b_words);
  for (int i = 0; i < kWordsPerList; ++i) {
    append_text(b_words, kBWord, i, "b");
    expected += "B[" + std::to_string(i) + "] = \"b\"\n";
  }
  WorkFile b_work;
  emit_fields(b_words, b_work.stream, 0, 0);
  EXPECT_EQ(b_work.text(), expected);

  // First indexes outside the lists give no lines of that list.
  WorkFile outside;
  emit_fields(b_words, outside.stream, -1, kWordsPerList);
  EXPECT_EQ(outside.text(), "");
}

}  // namespace

TEST(TranslatorTest, MatchedKeywordIsTheOneTheTranslationUses) {
  struct KeywordCase {
    const char* piece;
    const char* keyword;  // null for a general command
  };
  // clang-format off
  const KeywordCase cases[] = {
      {"SIG x\n", "SIG"},        {"signal\n", "SIG"},
      {"FORUM A\n", "FORUM"},    {"mailbox\n", "MAIL"},
      {"Kaigi2\n", "KAIGI"},     {"OLT\n", "OLT"},
      {"BBSLIST\n", "BBS"},      {"circle\n", "CIRCLE"},
      {"CLUB\n", "CLUB"},        {"exit\n", "EXIT"},
      {"OFFLINE\n", "OFF"},      {"QUIT\n", "QUIT"},
      {"SENDER x\n", "SEND"},    {"index\n", "IN"},
      {"DOWNLOAD a\n", nullptr}, {"SI\n", nullptr},
      {"  \n", nullptr},         {"-x\n", nullptr},
      // A keyword but for its last letter is none.
      {"SIX ME\n", nullptr},      {"FORUX\n", nullptr},
      {"MAIX\n", nullptr},        {"KAIGX\n", nullptr},
      {"OLX\n", nullptr},         {"BBX\n", nullptr},
      {"CIRCLX\n", nullptr},      {"CLUX\n", nullptr},
      {"EXIX\n", nullptr},        {"OFX\n", nullptr},
      {"QUIX\n", nullptr},        {"SENX\n", nullptr},
      {"IX\n", nullptr},
  };
  // clang-format on
  for (const KeywordCase& c : cases) {
    CommandFields fields;
    ASSERT_EQ(tokenize_line(c.piece, fields), 0) << c.piece;
    const char* keyword = matched_keyword(fields);
    if (c.keyword == nullptr)
      EXPECT_EQ(keyword, nullptr) << c.piece;
    else
      EXPECT_STREQ(keyword, c.keyword) << c.piece;
  }
}

TEST(TranslatorTest, LineFeedInAFieldIsWrittenAsCrLf) {
  // read_piece never gives a piece with a line feed inside, but the record
  // takes one, and every line feed the tool writes becomes CR LF.
  CommandFields fields;
  clear_fields(fields);
  append_text(fields, kAWord, 0, "GO");
  append_text(fields, kAWord, 1, "a\nb");
  append_text(fields, kDText, 0, "\n");
  WorkFile work;
  translate_line(fields, work.stream);
  close_file(work.stream);
  EXPECT_EQ(work.host.files["W"],
            "A[1] = \"a\r\nb\"\r\nD[0] = \"\r\n\"\r\ngosub GO\r\n\r\n");
  // The tokenizer stores one that stands inside its text.
  EXPECT_EQ(tokenize_line("SIG x\ny\n", fields), 0);
  WorkFile signature;
  translate_line(fields, signature.stream);
  close_file(signature.stream);
  EXPECT_EQ(signature.host.files["W"], "SG = \"x\r\ny\"\r\n");
}

// The keyword test a byte at a time (the small build's) and as one block
// (the native build's) agree with the rule: a byte matches an upper-case
// letter when it is that letter in either case, and only the first
// `count` bytes count. Both run here, whichever one the build uses.
TEST(TranslatorTest, BothKeywordLetterTestsFollowTheRule) {
  char bytes[8] = {};
  char letter[8] = {};
  for (int wanted = 'A'; wanted <= 'Z'; ++wanted) {
    letter[0] = (char)wanted;
    for (int byte = 0; byte < 256; ++byte) {
      bytes[0] = (char)byte;
      bool expected = byte == wanted || byte == (wanted | 0x20);
      ASSERT_EQ(script_writer::letters_match(bytes, letter, 1), expected)
          << "byte " << byte << ", letter " << (char)wanted;
      ASSERT_EQ(script_writer::block_letters_match(bytes, letter, 1), expected)
          << "byte " << byte << ", letter " << (char)wanted;
    }
  }
  struct Row {
    const char* bytes;
    const char* letters;
    int count;
    bool matches;
  };
  // clang-format off
  const Row rows[] = {
      {"forum", "FORUM", 5, true},    {"FORUX", "FORUM", 5, false},
      {"xORUM", "FORUM", 5, false},   {"Up", "UP", 2, true},
      {"UX", "UP", 2, false},         {"SIX", "SIG", 3, false},
      {"sigma", "SIG", 3, true},      {"CIRCLEs", "CIRCLE", 6, true},
      {"CIRCLf", "CIRCLE", 6, false}, {"quit", "QUIT", 4, true},
  };
  // clang-format on
  for (const Row& row : rows) {
    char text[8] = {};
    char padded[8] = {};
    for (int i = 0; row.bytes[i] != 0 && i < 8; ++i)
      text[i] = row.bytes[i];
    for (int i = 0; row.letters[i] != 0 && i < 8; ++i)
      padded[i] = row.letters[i];
    EXPECT_EQ(script_writer::letters_match(text, padded, row.count),
              row.matches)
        << row.bytes;
    EXPECT_EQ(script_writer::block_letters_match(text, padded, row.count),
              row.matches)
        << row.bytes;
  }
}
