// Command lines for the benchmarks: every command form in the proportions
// a long evening round might have them (area commands with UP, TL, a word
// list or a text, SIG, SEND and IN, other commands, comments, ignored
// lines, "#"-marked lines, blank lines, double-byte names and now and then
// a line longer than one piece). The same seed always gives the same lines.
//
// No line begins with an end command: no command word, and no later piece
// of a long line, begins with EXIT, OFF or QUIT, so a conversion reads the
// whole file.
#ifndef CMD2SCR_BENCH_COMMAND_LINES_H_
#define CMD2SCR_BENCH_COMMAND_LINES_H_

#include <cstddef>
#include <string>

// xorshift64: small, fast and the same on every machine.
struct Random {
  unsigned long long state = 0x9E3779B97F4A7C15ull;
  unsigned next() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return (unsigned)(state >> 32);
  }
  // 0 to n - 1.
  unsigned below(unsigned n) { return next() % n; }
  template <size_t N>
  const char* pick(const char* const (&words)[N]) {
    return words[below((unsigned)N)];
  }
};

// One command line, without its line end.
std::string command_line(Random& random);

// One command line of the forms people write by hand, without its line
// end: the commands of the example file in the proportions of an evening
// round, with what hand-written files hold besides: comment blocks, lists
// written "A, B" (which leave empty words), texts with blanks and
// Shift JIS in them, tabs, trailing "#" marks and comments behind a
// command. Longer lines and more separators than command_line's, so more
// work per byte. The same seed always gives the same lines, and no line
// (nor a later piece of a long one) begins with an end command.
std::string user_command_line(Random& random);

// One short command line, without its line end: one to three words, 12 to
// 24 bytes (a comment up to 24 too), in mixed case, with comments and
// "#"-marked lines among them: the forms where the work per line and per
// piece outweighs the work per byte. The same seed always gives the same
// lines, and no line begins with an end command.
std::string short_command_line(Random& random);

// Command lines, each ending in CR LF, until at least `bytes` bytes.
std::string command_file(size_t bytes);

#endif  // CMD2SCR_BENCH_COMMAND_LINES_H_
