// Runs the built tool as a separate process in a directory of its own and
// captures its standard output and exit status.
#ifndef CMD2SCR_TESTS_E2E_TOOL_RUNNER_H_
#define CMD2SCR_TESTS_E2E_TOOL_RUNNER_H_

#include <chrono>
#include <functional>
#include <string>
#include <vector>

struct ToolResult {
  int status;          // exit status, or -1 when the process did not exit
  std::string output;  // every byte written to standard output
  bool timed_out;      // killed after kToolTimeout
};

// How long one run of the tool may take; a sanitized build of the largest
// test needs a few seconds.
const std::chrono::seconds kToolTimeout(20);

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

// The one way the tests start a program: `command` (its first word found
// on PATH, as a shell finds it) in `directory`, standard input on the null
// device. In the child, `prepare` first sets up its other standard files
// (it returns false to give up, exit status 125). With `output` an open
// descriptor (a pipe's or a pseudo-terminal's reading end), every byte
// read from it until its end is the result's output, and the child is
// killed after kToolTimeout; with -1 the run is waited for without a
// limit. `child_end` (-1 for none), the writing end that `prepare` gives
// the child, is closed in the parent once the child is started, so that
// the output ends with the child. A child that cannot enter `directory`
// ends with 126, one whose program cannot start with 127.
ToolResult run_process(std::vector<std::string> command,
                       const std::string& directory,
                       const std::function<bool()>& prepare, int output,
                       int child_end);

// Runs `tool` with `arguments` in `directory`, killing it after
// kToolTimeout. `prefix` is a command that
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

// How a failure is brought about on a real file system.
enum Means {
  kPlain,         // by the files and names alone
  kUnprivileged,  // as a user whom permission bits stop
  kFault,         // with system calls made to fail with EIO
  kLostWrites,    // with writes reported as done and never made (a host
                  // that loses them, as DOSBox does on a full disk)
  kBoundFolder,   // with the test's folder bound onto its subfolder, in a
                  // mount namespace of the tool's own: one folder, two paths
  kFullFolder,    // with a small tmpfs, full to the last byte, mounted on
                  // a subfolder in a mount namespace of the tool's own
};

// How to start the tool for one test case.
struct Launch {
  std::vector<std::string> prefix;
  std::string tool;
  std::string skip_reason;  // set when the means is not available here
};

// The launch for `means` in `dir`. For kFault, the system calls `calls`
// fail on the file `target` inside `dir` ("" for every such call); for
// kLostWrites, each write to `target` gives back one byte as written and
// makes none; for kBoundFolder and kFullFolder, `target` is the subfolder
// (`calls` is not used by these).
Launch launch_for(Means means, const TempDir& dir, const std::string& calls,
                  const std::string& target);

// A prefix for run_tool that starts the tool with its file size limited to
// `blocks` blocks of 512 bytes and SIGXFSZ ignored, so a write across the
// limit takes only part of its bytes and the next one fails with EFBIG.
// Empty, with `skip_reason` set, when no shell can set the limit here.
std::vector<std::string> file_size_limit_prefix(int blocks,
                                                std::string* skip_reason);

#endif  // CMD2SCR_TESTS_E2E_TOOL_RUNNER_H_
