// The names that a file argument with "*" or "?" stands for, found by the
// host as its own commands find them. On DOS and Windows a program expands
// them itself; on other hosts the shell expands them before the program
// starts.
#ifndef CMD2SCR_PLATFORM_NAME_MATCHER_H_
#define CMD2SCR_PLATFORM_NAME_MATCHER_H_

class NameMatcher {
 public:
  // Finds the first file that `pattern` matches and puts its name, with
  // the pattern's drive and directory, into `name` (`capacity` bytes).
  // Gives false when no file matches.
  virtual bool first_match(const char* pattern, char* name, int capacity) = 0;
  // Finds the next match of the pattern given to first_match. Gives false
  // after the last one.
  virtual bool next_match(char* name, int capacity) = 0;

 protected:
  ~NameMatcher() = default;
};

// The host's matcher, one per process (a find runs to its last match
// before the next one starts); null on a host whose shell expands the
// names. Each backend defines it, the DOS and Windows ones in a file of
// their own, so that only a program that asks for it links it.
NameMatcher* host_name_matcher();

#endif  // CMD2SCR_PLATFORM_NAME_MATCHER_H_
