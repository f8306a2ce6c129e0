// The classes in which the tokenizer sorts the bytes of a command line: the
// one table that says which bytes separate words, open the list, start the
// text or make the line a comment. The tokenizer reads it, and so does
// anything that must know what the tokenizer did with a byte (the checker).
#ifndef CMD2SCR_TRANSLATE_BYTE_CLASSES_H_
#define CMD2SCR_TRANSLATE_BYTE_CLASSES_H_

// What the tokenizer does with a byte after the command word's first byte.
enum ByteClass : unsigned char {
  kPlain,     // stored in the current field
  kBlank,     // a blank: the next word, once per run of blanks
  kSplit,     // a comma or slash: the next word, every time
  kOpen,      // an opening parenthesis: the B words, from index 0
  kClose,     // a closing parenthesis: dropped
  kHyphen,    // among the A words the D text begins; else stored
  kMark,      // a semicolon or apostrophe: the line is ignored
  kLineFeed,  // the line's end when the text ends behind it; else stored
  kTextEnd,   // the terminating zero
};

// A table of what `rule` says of each of the 256 bytes, made when the
// program is compiled, so that a scan asks it with one look-up a byte.
template <typename Class>
struct ByteTable {
  Class of[256];
};

template <typename Class>
constexpr ByteTable<Class> make_byte_table(Class (*rule)(int code)) {
  ByteTable<Class> table = {};
  for (int code = 0; code < 256; ++code)
    table.of[code] = rule(code);
  return table;
}

// The class of the byte `code`, for the table.
constexpr ByteClass byte_class_of(int code) {
  switch (code) {
    case ' ': return kBlank;
    case ',':
    case '/': return kSplit;
    case '(': return kOpen;
    case ')': return kClose;
    case '-': return kHyphen;
    case ';':
    case '\'': return kMark;
    case '\n': return kLineFeed;
    case 0: return kTextEnd;
    default: return kPlain;
  }
}

// Every byte is looked up once in this table, so the scan of a run of
// ordinary bytes is one look-up a byte.
inline constexpr ByteTable<ByteClass> kByteClasses =
    make_byte_table(byte_class_of);

// The class of `byte`.
inline ByteClass byte_class(char byte) {
  return kByteClasses.of[(unsigned char)byte];
}

// True for the bytes skipped before the command word's first byte: blanks,
// tabs and number signs. After that byte, tabs and number signs are
// ordinary bytes.
inline bool is_leading_filler(char byte) {
  return byte == ' ' || byte == '\t' || byte == '#';
}

#endif  // CMD2SCR_TRANSLATE_BYTE_CLASSES_H_
