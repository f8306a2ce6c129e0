// A plain second computation of what "-ATO" makes of a command file, for
// tests to check the tool against: written from the rules, not the code.
#ifndef CMD2SCR_TESTS_SUPPORT_MARK_MODEL_H_
#define CMD2SCR_TESTS_SUPPORT_MARK_MODEL_H_

#include <string>

// True when a "#" stands in the line's text anywhere but as its last
// character. The text is cut into pieces of 127 characters, counted from
// the line's first byte, and only each piece's bytes before its first zero
// byte count.
inline bool model_line_is_marked(const std::string& text) {
  std::string counted;
  for (size_t piece = 0; piece < text.size(); piece += 127) {
    std::string part = text.substr(piece, 127);
    counted += part.substr(0, part.find('\0'));
  }
  size_t hash = counted.find('#');
  return hash != std::string::npos && hash + 1 < counted.size();
}

// The command file after "-ATO". The text runs to the first 0x1A. A line of
// it ends at an LF, at a CR LF, or at a CR followed by anything else or by
// nothing (a lone CR); the last line may have no line end. Each marked line
// goes with its line end; each kept one stays with its line end as CR LF,
// or as the CR alone after a lone CR. When anything but 0x1A bytes follows
// the first 0x1A, every byte from it on is added unchanged.
inline std::string model_strip_marked(const std::string& file) {
  size_t mark = file.find('\x1A');
  std::string text = file.substr(0, mark);
  std::string after_text;
  if (mark != std::string::npos &&
      file.find_first_not_of('\x1A', mark) != std::string::npos)
    after_text = file.substr(mark);
  std::string result;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos)
      end = text.size();
    std::string line = text.substr(start, end - start);
    std::string line_end;
    size_t next = end;
    if (end < text.size() && text[end] == '\n') {
      line_end = "\r\n";
      next = end + 1;
    } else if (end + 1 < text.size() && text[end + 1] == '\n') {
      line_end = "\r\n";
      next = end + 2;
    } else if (end < text.size()) {
      line_end = "\r";
      next = end + 1;
    }
    if (!model_line_is_marked(line))
      result += line + line_end;
    start = next;
  }
  return result + after_text;
}

#endif  // CMD2SCR_TESTS_SUPPORT_MARK_MODEL_H_
