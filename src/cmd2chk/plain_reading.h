// The plain reading of a command line: the line as a person reads it, and
// the script that such a reader expects from it.
//
// Blanks, tabs, "#" and full-width blanks before the command word are
// skipped, and a line whose next character is ";" or "'" is a comment.
// Words are split by runs of blanks, tabs, commas and slashes (and, in a
// double-byte text, full-width blanks and commas, but for the full-width
// blanks inside SIG's name, which is one name); a double quote groups
// and is no part of the word. "(" opens the list and ")" closes it; a
// hyphen at the start of a word begins the text, which runs to the end of
// the line or to a list that ends it, blanks inside kept and blanks around
// it left out; a text may also follow the list. A "#" after a blank at the
// end of the line is its mark, not a word. A CR ends a line. Keywords are
// whole words: a word that only begins with one is a subroutine name; a
// period, colon, "!" or "?" at the end of the command word is punctuation.
#ifndef CMD2SCR_CMD2CHK_PLAIN_READING_H_
#define CMD2SCR_CMD2CHK_PLAIN_READING_H_

#include "platform/dos_names.h"
#include "dostext/text_stream.h"
#include "translate/command_fields.h"

// Positions read: a line's first piece at most.
const int kPlainRange = 128;

// True for the marks that a person reads as the end of a sentence, not as
// part of the command word before them.
inline bool is_closing_mark(char byte) {
  return byte == '.' || byte == ':' || byte == '!' || byte == '?';
}

// What a byte is in the plain reading.
enum PlainRole : unsigned char {
  kRoleUnread,  // outside the part read, or in a comment
  kRoleFiller,  // skipped before the command word
  kRoleByteOrderMark,
  kRoleSpace,  // a separator, or a blank around the text
  kRoleQuote,  // a double quote, which only groups
  kRoleListOpen,
  kRoleListClose,
  kRoleTextStart,  // the hyphen that begins the text
  kRoleEndMark,    // the "#" that marks the line at its end
  kRoleField,      // a byte of a word or of the text
};

enum PlainKind : unsigned char { kPlainBlank, kPlainComment, kPlainCommand };

// A word or the text: the positions from its first byte (or quote) up to
// one past its last.
struct PlainItem {
  unsigned char kind;   // kAWord, kBWord or kDText
  unsigned char index;  // the word's index in its list
  unsigned char start;
  unsigned char end;
};

const int kMaxPlainItems = kPlainRange / 2 + 1;

struct PlainLine {
  PlainKind kind;
  int command_at;   // the command word's first position, or -1
  int second_list;  // the "(" of a list after the first, or -1
  int end_mark;     // the "#" that marks the line at its end, or -1
  int item_count;
  PlainItem items[kMaxPlainItems];
  unsigned char role[kPlainRange];     // by position
  unsigned char item_at[kPlainRange];  // the item of a field byte or quote
  CommandFields fields;  // the words and the text, as the tool's record
                         // would hold them
  // Set by the caller: the words are stored byte by byte in the record's
  // own store, as the small build always stores them, not as spans of the
  // line (which then must be readable kFieldReadSlack bytes behind `end`).
  bool copies;
};

// Reads positions `start` to `end` - 1 of `line` (end at most
// kPlainRange), a part of a line that ends where a line ends for a person.
// The words are stored as spans of `line` on every target but DOS, whose
// build (CMD2SCR_COMPACT) has no room for that code: there, and where
// plain.copies asks for it (the tests, which hold both against each
// other), they are copied byte by byte, a word's run a byte at a time.
// `skipped` bytes at `start` (a byte order mark) are no part of the text;
// `cut` says that the line goes on behind `end`, so its end is not the
// line's end. `lead_bytes` gives the double-byte characters.
void read_plain(PlainLine& plain, const char* line, int start, int end,
                int skipped, bool cut, const LeadByteTable& lead_bytes);

// Writes the script that the plain reading in `fields` asks for to
// `script`: the tool's own forms, but every keyword a whole word. Gives 1
// after an end command. `fields` may be changed as translate_line changes
// a record.
int write_plain_script(CommandFields& fields, TextStream& script);

// The length of the command word of `length` bytes at `command` without
// the periods, colons, exclamation and question marks that end it, which
// a person reads as punctuation: "EXIT." is EXIT. A word of such marks
// alone keeps them.
int command_word_length(const char* command, int length);

// True when the plain reading is SIG with more than one word: a signature
// line that cannot say what it seems to. SIG alone gives an empty name, as
// written.
bool signature_is_unclear(const PlainLine& plain);

#endif  // CMD2SCR_CMD2CHK_PLAIN_READING_H_
