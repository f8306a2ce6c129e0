#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "cmd2chk/line_views.h"
#include "memory_host.h"
#include "translate/script_body.h"

namespace {

struct Views {
  std::vector<PieceView> pieces;
  std::vector<FieldRunView> runs;
  std::string script;
};

// The views of `file`, asked for again with more room as the first answer
// says, as the page asks.
Views view(const std::string& file) {
  Views views;
  LineViews room = {nullptr, 0, 0, nullptr, 0, 0, nullptr, 0, 0};
  EXPECT_EQ(view_pieces(file.data(), (int)file.size(), room), kViewsDone);
  views.pieces.resize(room.piece_count);
  views.runs.resize(room.run_count);
  views.script.resize(room.script_count);
  LineViews full = {views.pieces.data(), room.piece_count,  0,
                    views.runs.data(),   room.run_count,    0,
                    &views.script[0],    room.script_count, 0};
  EXPECT_EQ(view_pieces(file.data(), (int)file.size(), full), kViewsDone);
  EXPECT_EQ(full.piece_count, room.piece_count);
  EXPECT_EQ(full.run_count, room.run_count);
  EXPECT_EQ(full.script_count, room.script_count);
  return views;
}

// The conversion's body of `file`, with or without the common lines.
std::string body(const std::string& file, bool common_lines) {
  MemoryHost host;
  host.read_chunk = 61;  // pieces across the reads, too
  host.files["CMD"] = file;
  TextStream command, work;
  init_stream(command);
  init_stream(work);
  EXPECT_EQ(open_for_reading(command, host, "CMD"), 0);
  EXPECT_EQ(open_for_writing(work, host, "WORK"), 0);
  static CommandFields fields;
  clear_fields(fields);
  EXPECT_EQ(translate_pieces(command, fields, work, common_lines), kBodyDone);
  close_file(command);
  close_file(work);
  return host.files["WORK"];
}

// The pieces follow one another from the file's start to its text's end
// (a 0x1A or the last byte), and their script lines, joined, are the
// conversion's body.
void expect_views_of_tool(const std::string& file) {
  Views views = view(file);
  size_t text_end = file.find('\x1A');
  if (text_end == std::string::npos)
    text_end = file.size();
  int next = 0;
  int script_at = 0;
  for (const PieceView& piece : views.pieces) {
    EXPECT_EQ(piece.start, next);
    EXPECT_EQ(piece.script_start, script_at);
    EXPECT_LE(piece.text_length, piece.characters);
    EXPECT_LE(piece.characters, 127);
    next = piece.start + piece.length;
    script_at += piece.script_length;
  }
  EXPECT_EQ(next, (int)text_end);
  EXPECT_EQ(views.script, body(file, false));
  EXPECT_EQ(views.script, body(file, true));
}

TEST(LineViews, TheScriptLinesAreTheConversionsBody) {
  const std::string long_line(200, 'W');
  // clang-format off
  const std::string cases[] = {
      "", "MAIL SEND (ALICE BOB)\r\n", "SIG X\nFORUM READ -some text\r\n",
      "; a comment\r\n  # FORUM\r\nEXIT\r\nMAIL READ\r\n",
      "FORUM " + long_line + " A B\r\nQUIT", "A\rB C\r\n\x1A" "FORUM\r\n",
      std::string("MAIL\0 SEND\r\nX Y\r\n", 16), "IN (A,B/C) D)\r\nSEND X\r\n",
      "\r\n\r\n\n", "OFF\r\n"};
  for (const std::string& file : cases) {
    SCOPED_TRACE(testing::PrintToString(file));
    expect_views_of_tool(file);
  }
}

TEST(LineViews, TheScriptLinesAreTheConversionsBodyOnRandomFiles) {
  std::mt19937 random(29);
  const char* parts[] = {"MAIL", "SEND", "FORUM", "SIG", "EXIT", " ", "  ",
                         "(", ")", ",", "/", "-", "#", ";", "'", "\r\n",
                         "\n", "\r", "\x1A", "\x82\xA0", "WWWWWWWWWWWWWWWW"};
  for (int round = 0; round < 1500; ++round) {
    std::string file;
    for (int count = random() % 60; count > 0; --count) {
      if (random() % 40 == 0)
        file += '\0';
      else
        file += parts[random() % (sizeof parts / sizeof parts[0])];
    }
    SCOPED_TRACE(testing::PrintToString(file));
    expect_views_of_tool(file);
    if (HasFailure())
      return;
  }
}

// The runs are the fields where they stand; the flags tell an ignored
// line, the end command, what follows it, and a line cut into pieces.
TEST(LineViews, FieldsByKindAndThePiecesOfALine) {
  const std::string long_line = "FORUM " + std::string(130, 'W') + " B";
  const std::string file = "MAIL SEND -hi there\r\n"
                           "IN (ALICE,BOB -x)\r\n"
                           "X ;note\r\n" +
                           long_line + "\r\nQUIT\r\nSIG Y\r\n";
  Views views = view(file);
  ASSERT_EQ(views.pieces.size(), 7u);
  auto fields_of = [&](const PieceView& piece) {
    std::string shown;
    for (int i = 0; i < piece.run_count; ++i) {
      const FieldRunView& run = views.runs[piece.first_run + i];
      shown += std::to_string(run.tag) + ":" +
               file.substr(piece.start + run.start, run.length) + "|";
    }
    return shown;
  };
  // clang-format on
  const PieceView& mail = views.pieces[0];
  EXPECT_EQ(mail.flags, kPieceEndsLine);
  EXPECT_EQ(mail.line, 1);
  EXPECT_EQ(mail.hyphen_at, 10);
  // The D text's blank is a byte of the record's own, not a run of the
  // piece.
  const std::string d = std::to_string(kDTextTag);
  EXPECT_EQ(fields_of(mail), "0:MAIL|1:SEND|" + d + ":hi|" + d + ":there|");
  // Among the B words a hyphen is a byte like any other; the command word
  // keeps the bytes it has in the line, not the translator's rename.
  const std::string b0 = std::to_string(kFirstBWordTag);
  const std::string b1 = std::to_string(kFirstBWordTag + 1);
  const std::string b2 = std::to_string(kFirstBWordTag + 2);
  EXPECT_EQ(fields_of(views.pieces[1]),
            "0:IN|" + b0 + ":ALICE|" + b1 + ":BOB|" + b2 + ":-x|");
  EXPECT_EQ(views.pieces[1].hyphen_at, -1);
  EXPECT_EQ(views.pieces[2].flags, kPieceEndsLine | kPieceIgnored);
  EXPECT_EQ(views.pieces[2].ignored_at, 2);
  EXPECT_EQ(views.pieces[2].script_length, 0);
  // The long line: one piece of 127 characters, then its rest, each
  // translated as a command of its own.
  EXPECT_EQ(views.pieces[3].characters, 127);
  EXPECT_EQ(views.pieces[3].flags, 0);
  EXPECT_EQ(views.pieces[4].line, 4);
  EXPECT_EQ(views.pieces[4].characters, (int)long_line.size() - 127);
  EXPECT_GT(views.pieces[4].script_length, 0);
  EXPECT_EQ(views.pieces[5].flags, kPieceEndsLine | kPieceEndCommand);
  EXPECT_EQ(views.pieces[6].flags, kPieceEndsLine | kPieceAfterEnd);
  EXPECT_EQ(views.pieces[6].line, 6);
  EXPECT_EQ(views.pieces[6].run_count, 0);
  EXPECT_EQ(views.pieces[6].script_length, 0);
}

// A piece cut by a zero byte: its text ends there, and so do its fields.
TEST(LineViews, AZeroByteEndsAPiecesText) {
  const std::string file("SIG A\0B C\r\n", 11);
  Views views = view(file);
  ASSERT_EQ(views.pieces.size(), 1u);
  EXPECT_EQ(views.pieces[0].characters, 9);
  EXPECT_EQ(views.pieces[0].text_length, 5);
  for (int i = 0; i < views.pieces[0].run_count; ++i) {
    const FieldRunView& run = views.runs[views.pieces[0].first_run + i];
    EXPECT_LE(run.start + run.length, 5);
  }
}

}  // namespace
