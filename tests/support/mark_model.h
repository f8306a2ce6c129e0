// A plain second computation of what "-ATO" makes of a command file, for
// tests to check the tool against: written from the rules, not the code.
#ifndef CMD2SCR_TESTS_SUPPORT_MARK_MODEL_H_
#define CMD2SCR_TESTS_SUPPORT_MARK_MODEL_H_

#include <string>

// True when a "#" stands in the line's text anywhere but as its last
// character. The text is cut into pieces of 127 characters, as the tool
// reads it, and only each piece's bytes before its first zero byte count.
inline bool model_line_is_marked(const std::string& text) {
  std::string counted;
  for (size_t piece = 0; piece < text.size(); piece += 127) {
    std::string part = text.substr(piece, 127);
    counted += part.substr(0, part.find('\0'));
  }
  size_t hash = counted.find('#');
  return hash != std::string::npos && hash + 1 < counted.size();
}

// The command file after "-ATO": the text up to the first 0x1A, without
// its marked lines, every line end as CR LF and a last line without one
// left without.
inline std::string model_strip_marked(const std::string& file) {
  std::string text = file.substr(0, file.find('\x1A'));
  std::string result;
  size_t start = 0;
  while (start < text.size()) {
    size_t lf = text.find('\n', start);
    bool ended = lf != std::string::npos;
    size_t end = ended ? lf : text.size();
    std::string line = text.substr(start, end - start);
    if (ended && !line.empty() && line.back() == '\r')
      line.pop_back();
    if (!model_line_is_marked(line))
      result += line + (ended ? "\r\n" : "");
    start = end + 1;
  }
  return result;
}

#endif  // CMD2SCR_TESTS_SUPPORT_MARK_MODEL_H_
