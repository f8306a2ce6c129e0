// The keywords of the command words and the forms of the script lines
// they make: the translation's rule, apart from the code that puts the
// lines together (script_lines.h, and the conversion's one-pass path,
// common_lines.h). The checker reads the same keywords and forms from
// here when it reads the tool's script back (calls.cpp) or writes a line
// as the tool would (plain_reading.cpp).
//
// The command word (A word 0) decides the form, by the keyword it begins
// with. The signature keyword gives one line, SG = "%s" with A word 1. An
// area keyword gives the assignment lines (A[%d] = "%s" from A word 1,
// B[%d] = "%s", C[0] = "%s", D[0] = "%s", for the fields that hold bytes)
// and gosub %s naming the command word: with the suffix of an area option
// when that is the second word (the A words then from A[2] on), else SL
// for a parenthesised list. An end keyword gives OWARI = "%s" with its
// value. A rewrite keyword gives the assignment lines and gosub %s of its
// fixed name; any other word the assignment lines and gosub %s naming it.
// Every gosub line is followed by an empty line; every line ends in CR LF.
#ifndef CMD2SCR_TRANSLATE_SCRIPT_FORMS_H_
#define CMD2SCR_TRANSLATE_SCRIPT_FORMS_H_

namespace script_writer {

// What a command word's keyword makes of the line.
enum KeywordRole { kSignatureRole, kAreaRole, kEndRole, kRewriteRole };

// A short text of the tool's own, zero-padded to 8 bytes so that it is
// moved as one fixed-size block; only `length` bytes of it count. A line's
// end (LineEnd: the closing quote or the gosub suffix, the CR LF, and for
// a gosub line the empty line behind it), or a name (Name: an OWARI value,
// a fixed subroutine name).
struct ShortText {
  char text[8];
  int length;
};
typedef ShortText LineEnd;
typedef ShortText Name;

// A keyword that matches every command word it begins, in any case, and
// what it does: the OWARI value of an end command, the fixed subroutine
// name of a rewritten command word.
struct Keyword {
  char word[8];  // the letters, zero-padded: read as one block natively
  int length;
  KeywordRole role;
  Name value;
};

// The start of a script line, kept in 16 bytes so that it is moved as one
// fixed-size block; only `length` bytes of it count. The bytes behind
// them are zero, so `text` is also a zero-terminated text.
struct Literal {
  char text[16];
  int length;
};

// The start of an A[i] or B[i] line for each index below 10, nearly every
// one: 8 bytes with the digit in place.
struct WordLeads {
  char of[10][8];
};

// A second word of an area command that selects its own gosub form; the
// words after it become the assignment lines from A[2] on.
struct AreaOption {
  char word[8];
  int length;
  LineEnd gosub_end;
};

// What stands behind a list's index in a word line's start: the closing
// bracket, and the " = \"" that every assignment line has between the
// variable and its value.
inline constexpr ShortText kIndexClose = {"] = \"", 5};

constexpr WordLeads make_word_leads(char list) {
  WordLeads leads = {};
  for (int i = 0; i < 10; ++i) {
    leads.of[i][0] = list;
    leads.of[i][1] = '[';
    leads.of[i][2] = (char)('0' + i);
    for (int k = 0; k < kIndexClose.length; ++k)
      leads.of[i][3 + k] = kIndexClose.text[k];
  }
  return leads;
}

// A[%d] = "%s", B[%d] = "%s"
inline constexpr WordLeads kAWordLeads = make_word_leads('A');
inline constexpr WordLeads kBWordLeads = make_word_leads('B');
// C[0] = "%s", D[0] = "%s", SG = "%s", OWARI = "%s", gosub %s
inline const Literal kCTextLead = {"C[0] = \"", 8};
inline const Literal kDTextLead = {"D[0] = \"", 8};
inline const Literal kSignatureLead = {"SG = \"", 6};
inline const Literal kOwariLead = {"OWARI = \"", 9};
inline const Literal kGosubLead = {"gosub ", 6};
inline const LineEnd kQuotedEnd = {"\"\r\n", 3};
// gosub %s, gosub %sSL, each with the empty line behind it
inline const LineEnd kGosubEnd = {"\r\n\r\n", 4};
inline const LineEnd kGosubListEnd = {"SL\r\n\r\n", 6};

// Every keyword. No keyword begins another, so at most one matches;
// SENDT, the name SEND gives, does not begin with IN. OFF sets the value
// ON, not OFF.
inline constexpr Keyword kKeywords[] = {
    {"SIG", 3, kSignatureRole, {}},     {"FORUM", 5, kAreaRole, {}},
    {"MAIL", 4, kAreaRole, {}},         {"KAIGI", 5, kAreaRole, {}},
    {"OLT", 3, kAreaRole, {}},          {"BBS", 3, kAreaRole, {}},
    {"CIRCLE", 6, kAreaRole, {}},       {"CLUB", 4, kAreaRole, {}},
    {"EXIT", 4, kEndRole, {"OFF", 3}},  {"OFF", 3, kEndRole, {"ON", 2}},
    {"QUIT", 4, kEndRole, {"QUIT", 4}}, {"SEND", 4, kRewriteRole, {"SENDT", 5}},
    {"IN", 2, kRewriteRole, {"IN", 2}},
};

inline constexpr int kKeywordCount =
    (int)(sizeof kKeywords / sizeof kKeywords[0]);

// The one keyword of the signature line, SIG.
inline constexpr const Keyword& kSignatureKeyword = kKeywords[0];
static_assert(kSignatureKeyword.role == kSignatureRole,
              "the first keyword is the signature's");

// Whether `word`, the letters of a keyword as the translator matched it,
// are an end keyword's (EXIT, OFF, QUIT).
inline bool is_end_keyword(const char* word) {
  for (const Keyword& keyword : kKeywords) {
    int i = 0;
    while (i < keyword.length && word[i] == keyword.word[i])
      ++i;
    if (i == keyword.length && word[i] == 0)
      return keyword.role == kEndRole;
  }
  return false;
}

// gosub %sUP, gosub %sTL
inline const AreaOption kAreaOptions[] = {
    {"UP", 2, {"UP\r\n\r\n", 6}},
    {"TL", 2, {"TL\r\n\r\n", 6}},
};

inline const int kAreaOptionCount =
    (int)(sizeof kAreaOptions / sizeof kAreaOptions[0]);

}  // namespace script_writer

#endif  // CMD2SCR_TRANSLATE_SCRIPT_FORMS_H_
