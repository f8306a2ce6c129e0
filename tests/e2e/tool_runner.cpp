#include "tool_runner.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

const char kToolPath[] = CMD2SCR_TOOL_PATH;

TempDir::TempDir() {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "cmd2scr-test-XXXXXX").string();
  char* made = mkdtemp(pattern.data());
  if (made == nullptr) {
    ADD_FAILURE() << "mkdtemp failed";
    return;
  }
  path_ = made;
  // Open to an unprivileged user as well, for the tests that run as one.
  chmod(path_.c_str(), 0777);
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::operator/(const std::string& name) const {
  return path_ + "/" + name;
}

ToolResult run_process(std::vector<std::string> command,
                       const std::string& directory,
                       const std::function<bool()>& prepare, int output,
                       int child_end) {
  std::vector<char*> argv;
  for (std::string& word : command)
    argv.push_back(word.data());
  argv.push_back(nullptr);

  ToolResult result{-1, "", false};
  pid_t child = fork();
  if (child != 0 && child_end >= 0)
    close(child_end);
  if (child < 0)
    return result;
  if (child == 0) {
    if (!prepare())
      _exit(125);
    int null_fd = open("/dev/null", O_RDONLY);
    if (null_fd < 0 || dup2(null_fd, STDIN_FILENO) < 0)
      _exit(125);
    if (chdir(directory.c_str()) != 0)
      _exit(126);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  // A run that hangs (an open waiting on a FIFO, say) is killed, so that it
  // fails its test instead of stalling the suite. A pseudo-terminal's end
  // comes as EIO once the program and its terminal are gone.
  auto deadline = std::chrono::steady_clock::now() + kToolTimeout;
  char buffer[4096];
  while (output >= 0) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    struct pollfd ready = {output, POLLIN, 0};
    if (left.count() <= 0 || poll(&ready, 1, (int)left.count()) == 0) {
      kill(child, SIGKILL);
      result.timed_out = true;
      break;
    }
    ssize_t count = read(output, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR)
      continue;
    if (count <= 0)
      break;
    result.output.append(buffer, (size_t)count);
  }
  int wait_status = 0;
  if (waitpid(child, &wait_status, 0) == child && WIFEXITED(wait_status))
    result.status = WEXITSTATUS(wait_status);
  return result;
}

ToolResult run_tool(const std::string& directory,
                    const std::vector<std::string>& arguments,
                    const std::vector<std::string>& prefix,
                    const std::string& tool) {
  std::vector<std::string> command = prefix;
  command.push_back(tool);
  command.insert(command.end(), arguments.begin(), arguments.end());
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0)
    return {-1, "pipe failed"};
  ToolResult result = run_process(
      command, directory,
      [&] {
        close(pipe_ends[0]);
        return dup2(pipe_ends[1], STDOUT_FILENO) >= 0 &&
               close(pipe_ends[1]) == 0;
      },
      pipe_ends[0], pipe_ends[1]);
  close(pipe_ends[0]);
  return result;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  out.close();
  chmod(path.c_str(), 0666);
}

bool file_exists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

std::string find_program(const std::string& program) {
  const char* path = getenv("PATH");
  std::stringstream dirs(path ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    std::string candidate = dir + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0)
      return candidate;
  }
  return "";
}

// A prefix that runs the tool as an unprivileged user (so permission bits
// stop it), or {} with `why` set when that is not possible here. The user
// may not reach the build folder, so `*tool` is set to a copy of the tool
// inside `dir`.
static std::vector<std::string> unprivileged_prefix(const TempDir& dir,
                                                    std::string* tool,
                                                    std::string* why) {
  if (geteuid() != 0)
    return {"env"};  // permission bits already apply
  std::string setpriv = find_program("setpriv");
  if (setpriv.empty()) {
    *why = "running as root and setpriv is missing";
    return {};
  }
  std::vector<std::string> prefix = {setpriv, "--reuid=65534", "--regid=65534",
                                     "--clear-groups", "--"};
  std::string bin = dir / "bin";
  std::error_code error;
  std::filesystem::create_directory(bin, error);
  std::filesystem::copy_file(kToolPath, bin + "/cmd2scr", error);
  chmod(bin.c_str(), 0755);
  chmod((bin + "/cmd2scr").c_str(), 0755);
  std::string probe;
  for (const std::string& word : prefix)
    probe += word + " ";
  probe += "test -x " + bin + "/cmd2scr";
  if (error || system(probe.c_str()) != 0) {
    *why = "the unprivileged user cannot reach the temporary directory";
    return {};
  }
  *tool = bin + "/cmd2scr";
  return prefix;
}

// A prefix that makes strace's inject `action` (error=EIO, retval=1) take
// the place of the system calls `calls` on the file `path` (an absolute
// name; "" for every such call), or {} with `why` set when strace cannot
// do that here.
static std::vector<std::string> fault_prefix(const std::string& calls,
                                             const std::string& action,
                                             const std::string& path,
                                             std::string* why) {
  std::string strace = find_program("strace");
  if (strace.empty()) {
    *why = "strace is missing, so no system call can be made to fail";
    return {};
  }
  // Probe once: strace may be present but unable to trace (containers).
  int probe =
      system((strace + " -f -o /dev/null true >/dev/null 2>&1").c_str());
  if (probe != 0) {
    *why = "strace cannot trace processes here";
    return {};
  }
  std::vector<std::string> prefix = {strace, "-f", "-o", "/dev/null"};
  if (!path.empty()) {
    prefix.push_back("-P");
    prefix.push_back(path);
  }
  for (std::string option :
       {"trace=" + calls, "inject=" + calls + ":" + action}) {
    prefix.push_back("-e");
    prefix.push_back(option);
  }
  // A sanitized build's leak checker cannot run under a tracer.
  for (std::string word : {"env", "ASAN_OPTIONS=detect_leaks=0"})
    prefix.push_back(word);
  return prefix;
}

// A prefix that runs `setup`, shell commands in the tool's directory, and
// then the tool, both as root in a user and mount namespace of their own,
// so that a mount made there needs no privilege and is gone with the tool.
// Gives {} with `why` set when this machine has no such namespaces.
static std::vector<std::string> namespace_prefix(const std::string& setup,
                                                 std::string* why) {
  std::string unshare = find_program("unshare");
  std::string probe =
      unshare + " --user --map-root-user --mount true 2>/dev/null";
  if (unshare.empty() || system(probe.c_str()) != 0) {
    *why = "no user and mount namespaces here (unshare -rm)";
    return {};
  }
  return {unshare, "--user", "--map-root-user",         "--mount",
          "sh",    "-c",     setup + " && exec \"$@\"", "sh"};
}

Launch launch_for(Means means, const TempDir& dir, const std::string& calls,
                  const std::string& target) {
  Launch launch{{}, kToolPath, ""};
  if (means == kUnprivileged)
    launch.prefix = unprivileged_prefix(dir, &launch.tool, &launch.skip_reason);
  std::string path = target.empty() ? "" : dir / target;
  if (means == kFault)
    launch.prefix = fault_prefix(calls, "error=EIO", path, &launch.skip_reason);
  if (means == kLostWrites)
    launch.prefix =
        fault_prefix("write", "retval=1", path, &launch.skip_reason);
  // The folder reached by a second path is one that the tool makes files
  // in, so the second path cannot be told from the first by its text.
  if (means == kBoundFolder)
    launch.prefix =
        namespace_prefix("mount --bind . " + target, &launch.skip_reason);
  // A page of room, filled: the first write of a file there fails.
  if (means == kFullFolder)
    launch.prefix =
        namespace_prefix("mount -t tmpfs -o size=4k tmpfs " + target +
                             " && { head -c 65536 /dev/zero >" + target +
                             "/FILL 2>/dev/null;"
                             " test -s " +
                             target + "/FILL; }",
                         &launch.skip_reason);
  return launch;
}

std::vector<std::string> file_size_limit_prefix(int blocks,
                                                std::string* skip_reason) {
  std::string shell = find_program("sh");
  // POSIX sh counts ulimit -f in blocks of 512 bytes.
  std::string script =
      "trap '' XFSZ; ulimit -f " + std::to_string(blocks) + " && exec \"$@\"";
  if (shell.empty() || std::system((shell + " -c \"" + "ulimit -f " +
                                    std::to_string(blocks) + "\"")
                                       .c_str()) != 0) {
    *skip_reason = "no shell here that sets a file size limit";
    return {};
  }
  return {shell, "-c", script, "sh"};
}
