// Runs the built tool as a separate process in a directory of its own and
// captures its standard output and exit status.
#ifndef CMD2SCR_TESTS_E2E_TOOL_RUNNER_H_
#define CMD2SCR_TESTS_E2E_TOOL_RUNNER_H_

#include <string>
#include <vector>

struct ToolResult {
  int status;          // exit status, or -1 when the process did not exit
  std::string output;  // every byte written to standard output
};

// A fresh temporary directory, removed with its contents at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const;

 private:
  std::string path_;
};

// The built tool.
extern const char kToolPath[];

// Runs `tool` with `arguments` in `directory`. `prefix` is a command that
// runs the tool (setpriv, strace ...), empty to run it directly.
ToolResult run_tool(const std::string& directory,
                    const std::vector<std::string>& arguments,
                    const std::vector<std::string>& prefix = {},
                    const std::string& tool = kToolPath);

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);
bool file_exists(const std::string& path);

// The full path of `program` on PATH, or "" when it is not there.
std::string find_program(const std::string& program);

// A prefix that runs the tool as an unprivileged user (so permission bits
// stop it), or {} with `why` set when that is not possible here. The user
// may not reach the build folder, so `*tool` is set to a copy of the tool
// inside `dir`.
std::vector<std::string> unprivileged_prefix(const TempDir& dir,
                                             std::string* tool,
                                             std::string* why);

// A prefix that makes the system calls `calls` on the file `path` (an
// absolute name; "" for every such call) fail with `error`, or {} with `why`
// set when strace cannot do that here.
std::vector<std::string> fault_prefix(const std::string& calls,
                                      const std::string& error,
                                      const std::string& path,
                                      std::string* why);

// A byte string from a literal that may hold zero bytes.
template <size_t N>
std::string bytes(const char (&literal)[N]) {
  return std::string(literal, N - 1);
}

#endif  // CMD2SCR_TESTS_E2E_TOOL_RUNNER_H_
