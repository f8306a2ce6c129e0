// Every system call that the built tool makes on its files, made to fail in
// turn with strace's fault injection: the N-th read, write, close, open,
// stat, unlink and ftruncate (the cut behind "-ATO"'s rewritten text) for
// every N the run reaches, the N-th write reported as
// done for one byte and never made (a host that loses a write), a SIGKILL
// at the N-th write ("-ATO", and the conversion that renames), and the
// calls of the rename that puts the work file in the script's place
// (rename, the look at attributes, the change of group and permissions,
// and the delete of the old text where the rename swaps the two names),
// each of which may only make the run copy instead, without a word. Each run must end with the right exit
// status and a message naming the file concerned (a stat that fails may
// also change nothing, where it only tells whether two names are one file
// or whether a written file is a device), and must keep the user's files
// safe:
// - the command file holds its old text or exactly its filtered text, or
//   the work file holds exactly the filtered text ("-ATO"), and then the
//   command file holds the start of the filtered text followed by the rest
//   of its old bytes (where the filtered text is no longer than the old:
//   it is written over them, then cut behind), or a start of the filtered
//   text alone (where it is longer: the file was cut when opened), unless
//   a write was lost;
// - the command and header files never change (conversion);
// - where the work file is renamed onto the script, the script holds its
//   old text or the whole new one, however the run ended;
// - a run that reports success (0, or 255 when only the delete failed) has
//   written its result completely;
// - a run that failed deleted nothing, but for "-ATO" the work file that it
//   made, when the first pass failed (the command file untouched);
// - "-ATO" names the command file for every failure after it was opened
//   for writing: it may be spoilt, and the work file holds the text.
// The calls are counted first in a clean traced run, and the injection one
// past the count must find nothing to hit, so the loop covers every point.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tool_runner.h"

namespace {

enum Mode { kConvert, kStrip };

// The command files of the "-ATO" scenarios beyond the usual lines.
enum Fixture {
  kUsualLines,
  kLongLines,    // lines of several pieces, marked and kept, and lines
                 // longer than a stream buffer
  kCrOnlyLines,  // every line end a lone CR
  kStrayCtrlZ,   // a 0x1A in the middle, and lines after it
  kLineFeeds,    // lone line feeds and few marks: the filtered text grows,
                 // so the command file is cut when opened for the rewrite
};

// One run of the tool on fixture files in a fresh directory.
struct Scenario {
  const char* name;
  Mode mode;
  bool header_exists;  // conversion only: false makes the run fail at step 6
  bool command_exists;
  int command_lines;  // lines in the generated command file (4000 lines
                      // make about 160 KiB: several stream buffers)
  Fixture fixture = kUsualLines;
  bool script_twin = false;  // conversion: the old script has a second link,
                             // so the work file is copied into it
};

// The system calls of one kind of fault, as strace names them.
struct Fault {
  const char* name;
  const char* calls;   // the syscalls injected into
  const char* action;  // strace's inject action
};

void PrintTo(const Scenario& scenario, std::ostream* out) {
  *out << scenario.name;
}
void PrintTo(const Fault& fault, std::ostream* out) {
  *out << fault.name;
}

const Fault kRead = {"Read", "read", "error=EIO"};
const Fault kWrite = {"Write", "write", "error=ENOSPC"};
const Fault kClose = {"Close", "close", "error=EIO"};
// "?" keeps strace quiet on hosts that lack the old open and creat calls.
const Fault kOpen = {"Open", "openat,?open,?creat", "error=EACCES"};
const Fault kUnlink = {"Unlink", "unlink,?unlinkat", "error=EACCES"};
const Fault kStat = {"Stat", "newfstatat,?statx,?stat,?lstat,?fstat",
                     "error=EIO"};
// The write does nothing and gives back 1, as though it had taken one byte.
const Fault kLoseWrite = {"LoseWrite", "write", "retval=1"};
const Fault kKill = {"KillAtWrite", "write", "signal=SIGKILL"};
const Fault kCut = {"Cut", "ftruncate", "error=EIO"};
// The calls that only the rename makes: a failure in any of them leaves
// the copy to do the work. A rename across mounts fails with EXDEV.
const Fault kRename = {"Rename", "rename,?renameat,?renameat2", "error=EXDEV"};
const Fault kKillAtRename = {"KillAtRename", "rename,?renameat,?renameat2",
                             "signal=SIGKILL"};
const Fault kAttributes = {"Attributes", "llistxattr", "error=EIO"};
const Fault kPermissions = {"Permissions", "chmod,?fchmodat,chown,?fchownat",
                            "error=EPERM"};
const char kRenameCalls[] =
    "rename,renameat,renameat2,llistxattr,chmod,fchmodat,chown,fchownat";

// The command file: marked and unmarked lines, lone LFs, a long line that
// arrives in pieces, and (for `lines` > 1000) enough text to span several
// stream buffers, so faults also hit the middle of a file.
std::string command_text(int lines) {
  std::string text;
  for (int i = 0; i < lines; ++i) {
    switch (i % 5) {
      case 0: text += "FORUM READ " + std::to_string(i) + "\r\n"; break;
      case 1: text += "# note " + std::to_string(i) + "\r\n"; break;
      case 2: text += "MAIL SEND (ALICE BOB)\n"; break;
      case 3: text += "SIG me # mark\r\n"; break;
      case 4: text += std::string(130 + i % 7, 'x') + "#\r\n"; break;
    }
  }
  return text + "last line";
}

// The command file with long lines: marked in the first piece or a later
// one, or kept with a "#" as the last character; two of them longer than a
// stream buffer, which "-ATO" judges by reading ahead in a second stream.
std::string long_line_text(int lines) {
  std::string x(140000, 'x');
  std::string text = command_text(lines / 2);
  text += "#" + x.substr(0, 300) + "\r\n";
  text += "FORUM READ FPC " + x.substr(0, 240) + " # SABURO2)\r\n";
  text += x.substr(0, 400) + "#\r\n";
  text += "EXIT " + x + "#\r\n";
  text += "EXIT " + x + "# note\r\n";
  return text + command_text(lines - lines / 2);
}

// The command file with CR-only line ends: the lines of command_text and
// one line longer than a stream buffer, each ended by a lone CR.
std::string cr_only_text(int lines) {
  std::string text = command_text(lines / 2) + "\r#" +
                     std::string(140000, 'x') + "\r" +
                     command_text(lines - lines / 2);
  std::string cr_only;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && i > 0 && text[i - 1] == '\r')
      continue;
    cr_only += text[i] == '\n' ? '\r' : text[i];
  }
  return cr_only;
}

// The command file with a 0x1A in the middle: the lines after it, more
// than a stream buffer holds, are kept as they are.
std::string stray_ctrl_z_text(int lines) {
  return command_text(lines / 2) + "\x1A" + command_text(lines - lines / 2);
}

// The command file whose filtered text is longer: every line end a lone
// line feed, which gains a CR, and one line in a hundred marked.
std::string line_feed_text(int lines) {
  std::string text;
  for (int i = 0; i < lines; ++i)
    text +=
        (i % 100 == 0 ? "# note " : "FORUM READ ") + std::to_string(i) + "\n";
  return text + "last line";
}

// The command file of a scenario.
std::string fixture_text(const Scenario& scenario) {
  switch (scenario.fixture) {
    case kLongLines: return long_line_text(scenario.command_lines);
    case kCrOnlyLines: return cr_only_text(scenario.command_lines);
    case kStrayCtrlZ: return stray_ctrl_z_text(scenario.command_lines);
    case kLineFeeds: return line_feed_text(scenario.command_lines);
    case kUsualLines: break;
  }
  return command_text(scenario.command_lines);
}

const char kHeaderText[] = "' header\r\ninit\r\n";
// An old script for the conversion to replace: the script name is tried
// on an existing file before the work file is made.
const char kOldScript[] = "old script\r\n";

struct Outcome {
  int status = -1;      // exit status, -1 when killed
  std::string console;  // what reached standard output
  std::string errors;   // standard error: strace's and sanitizers' reports
  std::string log;      // strace's trace
};

// Absolute names of the files of one scenario; the tool is given these, so
// strace's path filter sees the same names in every call.
struct Files {
  std::string dir, command, work, header, script, console, log, errors;
  explicit Files(const std::string& base)
      : dir(base),
        command(base + "/CMD"),
        work(base + "/TMP"),
        header(base + "/HDR"),
        script(base + "/OUT"),
        console(base + "/console"),
        log(base + "/trace"),
        errors(base + "/stderr") {}
};

std::string strace_path() {
  static std::string path = [] {
    std::string found = find_program("strace");
    if (!found.empty() &&
        system((found + " -o /dev/null true >/dev/null 2>&1").c_str()) != 0)
      found = "";
    return found;
  }();
  return path;
}

// Runs the tool under strace with stdout and stderr in files of `files`;
// `inject` is an "-e inject=..." option, or "" for a clean run.
Outcome run_traced(const Scenario& scenario, const Files& files,
                   const std::string& inject) {
  std::vector<std::string> command = {
      strace_path(),
      "-y",
      "-o",
      files.log,
      "-e",
      "trace=openat,open,creat,read,write,close,unlink,unlinkat,newfstatat,"
      "?statx,?stat,?lstat,?fstat,?rename,?renameat,?renameat2,llistxattr,"
      "?chmod,?fchmodat,?chown,?fchownat,ftruncate"};
  if (!inject.empty()) {
    command.push_back("-e");
    command.push_back(inject);
  }
  // Only calls on the run's own files (the console included) are counted
  // and hit; the loader's and the sanitizer runtime's are left alone.
  for (const std::string* path : {&files.command, &files.work, &files.header,
                                  &files.script, &files.console}) {
    command.push_back("-P");
    command.push_back(*path);
  }
  // The leak checker cannot run under a tracer; a sanitizer report must
  // not pass for the tool's own exit status 1.
  for (const char* word :
       {"env", "ASAN_OPTIONS=detect_leaks=0:exitcode=86",
        "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:exitcode=86",
        kToolPath})
    command.push_back(word);
  command.push_back(files.command);
  command.push_back(files.work);
  if (scenario.mode == kConvert) {
    command.push_back(files.header);
    command.push_back(files.script);
  } else {
    command.push_back("-ATO");
  }

  ToolResult run = run_process(
      command, files.dir,
      [&] {
        int out =
            open(files.console.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        int err =
            open(files.errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        return out >= 0 && err >= 0 && dup2(out, 1) >= 0 && dup2(err, 2) >= 0;
      },
      -1, -1);
  Outcome outcome;
  outcome.status = run.status;
  outcome.console = read_file(files.console);
  outcome.errors = read_file(files.errors);
  outcome.log = read_file(files.log);
  return outcome;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line))
    lines.push_back(line);
  return lines;
}

// The name of a syscall line of the log ("read" for "read(3</x>, ...").
std::string call_name(const std::string& line) {
  return line.substr(0, line.find('('));
}

bool is_one_of(const std::string& call, const char* calls) {
  std::string list = std::string(",") + calls + ",";
  return list.find("," + call + ",") != std::string::npos ||
         list.find(",?" + call + ",") != std::string::npos;
}

// The file a logged call concerns: the path of its descriptor (strace -y
// shows it as 3</dir/NAME>) or its first quoted name, unless that is empty
// (a stat of a descriptor).
std::string call_path(const std::string& line) {
  std::string call = call_name(line);
  size_t from = line.find('(') + 1;
  size_t open = line.find('<', from);
  std::string descriptor_path =
      line.substr(open + 1, line.find('>', open) - open - 1);
  if (call == "read" || call == "write" || call == "close" || call == "fstat" ||
      call == "ftruncate")
    return descriptor_path;
  size_t quote = line.find('"', from);
  std::string name =
      line.substr(quote + 1, line.find('"', quote + 1) - quote - 1);
  return name.empty() ? descriptor_path : name;
}

// True when the handle that line `before` of the log closes was opened for
// writing: the last successful open of `path` before it that gave that
// handle (a run may hold one file open twice: the command file is probed
// for writing while it is open for reading).
bool last_open_was_for_writing(const std::vector<std::string>& log,
                               size_t before, const std::string& path) {
  const std::string& closing = log[before];
  size_t start = closing.find('(');
  std::string handle = closing.substr(start + 1, closing.find('<') - start - 1);
  for (size_t i = before; i-- > 0;) {
    if (call_name(log[i]) == "openat" && call_path(log[i]) == path &&
        log[i].find(") = " + handle + "<") != std::string::npos)
      return log[i].find("O_WRONLY") != std::string::npos;
  }
  return false;
}

// True when "-ATO" had tried to open the command file for writing once the
// work file was created, before the logged call `log[at]`: its rewrite
// had begun (a failed open may have cut the file all the same, so the work
// file is kept from there). An open for writing before that is a probe.
bool rewrite_began(const std::vector<std::string>& log, size_t at,
                   const Files& files) {
  bool work_created = false;
  for (size_t i = 0; i < at; ++i) {
    if (call_name(log[i]) != "openat")
      continue;
    if (call_path(log[i]) == files.work &&
        log[i].find("O_CREAT") != std::string::npos)
      work_created = true;
    if (work_created && call_path(log[i]) == files.command &&
        log[i].find("O_WRONLY") != std::string::npos)
      return true;
  }
  return false;
}

// True when `command` is what a rewrite of `original` into `filtered` may
// leave when it stops: the filtered text written over the old bytes from
// the start, up to some point, and the old bytes behind that point (where
// the filtered text is no longer than the old text), or a start of the
// filtered text alone (where it is longer, the file being cut at the open).
bool rewrite_may_leave(const std::string& command, const std::string& filtered,
                       const std::string& original) {
  if (filtered.size() > original.size())
    return filtered.compare(0, command.size(), command) == 0;
  if (command.size() != original.size())
    return false;
  size_t new_bytes = 0;
  while (new_bytes < filtered.size() &&
         command[new_bytes] == filtered[new_bytes])
    ++new_bytes;
  return command.compare(new_bytes, std::string::npos, original, new_bytes,
                         std::string::npos) == 0;
}

// What a run with a fault in the logged call `log[at]` must print and end
// with. Gives the message ("" for none) and sets `*status`.
std::string expected_report(const std::vector<std::string>& log, size_t at,
                            const Files& files, Mode mode, int* status) {
  const std::string& line = log[at];
  std::string call = call_name(line);
  std::string path = call_path(line);
  *status = 1;
  if (call == "unlink" || call == "unlinkat") {
    *status = 255;
    return "";
  }
  if (path == files.console)
    return "";  // the message itself could not be written
  if (mode == kStrip && rewrite_began(log, at, files))
    return "file write error .. " + files.command;
  if (call == "read")
    return "file read error .. " + path;
  if (call == "write")
    return "file write error .. " + path;
  if (call == "close")
    return (last_open_was_for_writing(log, at, path) ? "file write error .. "
                                                     : "file read error .. ") +
           path;
  bool for_writing =
      line.find("O_WRONLY") != std::string::npos || call == "creat";
  return (for_writing ? "file write error .. " : "file not found .. ") + path;
}

// True when the run had printed its message before the logged call
// `log[at]`: a fault there hits the closing of what the failed run still
// held open, and the first failure stays the one reported.
bool reported_before(const std::vector<std::string>& log, size_t at,
                     const Files& files) {
  for (size_t i = 0; i < at; ++i) {
    if (call_name(log[i]) == "write" && call_path(log[i]) == files.console)
      return true;
  }
  return false;
}

// The files as they stand, by name; a missing file is absent.
std::map<std::string, std::string> snapshot(const Files& files) {
  std::map<std::string, std::string> state;
  for (const std::string* path :
       {&files.command, &files.work, &files.header, &files.script}) {
    if (file_exists(*path))
      state[*path] = read_file(*path);
  }
  return state;
}

class FaultInjectionTest
    : public ::testing::TestWithParam<std::tuple<Scenario, Fault>> {
 protected:
  void SetUp() override {
    if (strace_path().empty())
      GTEST_SKIP() << "strace is missing or cannot trace here, so no system "
                      "call can be made to fail (install Debian's strace)";
    scenario_ = std::get<0>(GetParam());
    fault_ = std::get<1>(GetParam());
    base_ = std::filesystem::canonical(dir_.path()).string();
  }

  // Puts the fixture files in place, removing what a run left.
  void prepare(const Files& files) {
    for (const std::string* path :
         {&files.command, &files.work, &files.header, &files.script})
      unlink(path->c_str());
    if (scenario_.command_exists)
      write_file(files.command, fixture_text(scenario_));
    if (scenario_.header_exists)
      write_file(files.header, kHeaderText);
    if (scenario_.mode == kConvert) {
      // Permissions of its own, which the work file is given first.
      unlink((files.dir + "/TWIN").c_str());
      write_file(files.script, kOldScript);
      chmod(files.script.c_str(), 0604);
      if (scenario_.script_twin)
        link(files.script.c_str(), (files.dir + "/TWIN").c_str());
    }
  }

  // Checks the files left by a run that ended with `status`, against the
  // state before it and the clean run's result.
  void check_files(const Files& files, int status, const std::string& where) {
    std::map<std::string, std::string> after = snapshot(files);
    auto text_of = [&](const std::string& path) {
      return text_in(after, path);
    };
    bool reported_done = status == 0 || status == 255;
    if (scenario_.mode == kStrip) {
      std::string original = text_of_before(files.command);
      std::string filtered = text_of_clean(files.command);
      std::string command = text_of(files.command);
      EXPECT_TRUE(command == original || command == filtered ||
                  text_of(files.work) == filtered)
          << where << ": the command file's text is lost";
      // A lost write shifts the bytes behind it: only the work file and the
      // report then count.
      bool bytes_lost = fault_.action == kLoseWrite.action;
      if (command != original && command != filtered && !bytes_lost)
        EXPECT_TRUE(rewrite_may_leave(command, filtered, original))
            << where << ": the rewrite left neither text nor a mix of both";
      if (reported_done)
        EXPECT_TRUE(command == filtered) << where;
    } else {
      EXPECT_TRUE(text_of(files.command) == text_of_before(files.command))
          << where << ": the command file changed";
      EXPECT_TRUE(text_of(files.header) == text_of_before(files.header))
          << where << ": the header file changed";
      if (reported_done)
        EXPECT_TRUE(text_of(files.script) == text_of_clean(files.script))
            << where << ": the script file reported as done is incomplete";
      if (!scenario_.script_twin)
        EXPECT_TRUE(text_of(files.script) == text_of_before(files.script) ||
                    text_of(files.script) == text_of_clean(files.script))
            << where << ": the script was cut before the new one was whole";
    }
    if (status == 0)
      EXPECT_EQ(after.count(files.work), 0u) << where;
  }

  static std::string text_in(const std::map<std::string, std::string>& state,
                             const std::string& path) {
    auto found = state.find(path);
    return found == state.end() ? std::string("(missing)") : found->second;
  }
  std::string text_of_before(const std::string& path) {
    return text_in(before_, path);
  }
  std::string text_of_clean(const std::string& path) {
    return text_in(clean_, path);
  }

  // Runs the clean traced run and gives the number of calls of the fault's
  // kind that it makes.
  int count_points(const Files& files) {
    prepare(files);
    before_ = snapshot(files);
    Outcome clean = run_traced(scenario_, files, "");
    clean_ = snapshot(files);
    clean_status_ = clean.status;
    clean_console_ = clean.console;
    EXPECT_EQ(clean.errors, "") << "clean run";
    int points = 0;
    for (const std::string& line : lines_of(clean.log)) {
      if (is_one_of(call_name(line), fault_.calls))
        ++points;
    }
    return points;
  }

  Scenario scenario_;
  Fault fault_;
  TempDir dir_;
  std::string base_;
  std::map<std::string, std::string> before_;  // fixture files before a run
  std::map<std::string, std::string> clean_;   // files after the clean run
  int clean_status_ = -1;
  std::string clean_console_;  // what the clean run printed
};

TEST_P(FaultInjectionTest, EveryPointIsReportedAndLosesNothing) {
  Files files(base_);
  int points = count_points(files);
  bool completes = scenario_.command_exists &&
                   (scenario_.mode == kStrip || scenario_.header_exists);
  int expected_clean = completes ? 0 : 1;
  ASSERT_EQ(clean_status_, expected_clean) << "clean run";
  // A run that fails early may never reach a kind of call (a missing
  // command file is never read); a completed run makes every kind.
  if (expected_clean == 0)
    ASSERT_GT(points, 0) << "the clean run makes no such call";
  std::printf("%s %s: %d injection points\n", scenario_.name, fault_.name,
              points);
  bool kill = std::string(fault_.action).rfind("signal=", 0) == 0;

  for (int n = 1; n <= points + 1; ++n) {
    std::string where = std::string(fault_.name) + " #" + std::to_string(n);
    prepare(files);
    Outcome outcome =
        run_traced(scenario_, files,
                   std::string("inject=") + fault_.calls + ":" + fault_.action +
                       ":when=" + std::to_string(n));
    std::vector<std::string> log = lines_of(outcome.log);
    EXPECT_EQ(outcome.errors, "") << where;

    if (n > points) {
      // One past the count: nothing left to hit, the run is the clean one.
      EXPECT_EQ(outcome.status, clean_status_) << where << " hit a call";
      continue;
    }
    if (kill) {
      EXPECT_EQ(outcome.status, -1) << where << ": not killed";
      check_files(files, outcome.status, where);
      continue;
    }
    size_t at = 0;
    while (at < log.size() && log[at].find("(INJECTED)") == std::string::npos)
      ++at;
    ASSERT_LT(at, log.size()) << where << ": nothing was injected\n"
                              << outcome.log;
    int status = clean_status_;
    std::string message = clean_console_;
    std::string path = call_path(log[at]);
    bool stat_fault = fault_.calls == kStat.calls;
    if (is_one_of(call_name(log[at]), kRenameCalls))
      ;  // the copy takes over: the clean run's outcome
    else if (fault_.action == kLoseWrite.action && path == files.console)
      message = clean_console_.substr(1);  // the lost byte is the first
    else if (!reported_before(log, at, files))
      message = expected_report(log, at, files, scenario_.mode, &status);
    if (stat_fault && !reported_before(log, at, files)) {
      // A stat that fails either changes nothing or stops the run with a
      // message naming its file.
      bool unchanged =
          outcome.status == clean_status_ && outcome.console == clean_console_;
      bool reported = outcome.status == 1 &&
                      (outcome.console == "file write error .. " + path ||
                       outcome.console == "file not found .. " + path);
      EXPECT_TRUE(unchanged || reported)
          << where << ": " << log[at] << "\nstatus " << outcome.status
          << ", console [" << outcome.console << "]";
    } else {
      EXPECT_EQ(outcome.status, status) << where << ": " << log[at];
      EXPECT_EQ(outcome.console, message) << where << ": " << log[at];
    }
    if (outcome.status == 1) {
      for (size_t i = 0; i < log.size(); ++i) {
        if (call_name(log[i]).rfind("unlink", 0) != 0)
          continue;
        bool first_pass_work = scenario_.mode == kStrip &&
                               call_path(log[i]) == files.work &&
                               !rewrite_began(log, i, files);
        EXPECT_TRUE(first_pass_work)
            << where << ": deleted a file after a failure: " << log[i];
      }
      // An empty one may stay: a work file the run could not tell for a
      // file on a disk (a failed fstat) is left as it may be a device.
      if (scenario_.mode == kStrip && !rewrite_began(log, log.size(), files))
        EXPECT_TRUE(!file_exists(files.work) || read_file(files.work).empty())
            << where << ": the first pass failed and kept its work file";
    }
    check_files(files, outcome.status, where);
  }
}

// clang-format off
const Scenario kScenarios[] = {
    {"ConvertSmall", kConvert, true, true, 10},
    {"ConvertManyBuffers", kConvert, true, true, 4000},
    {"ConvertHeaderMissing", kConvert, false, true, 10},
    {"ConvertCopySmall", kConvert, true, true, 10, kUsualLines, true},
    {"ConvertCopyManyBuffers", kConvert, true, true, 4000, kUsualLines, true},
    {"StripSmall", kStrip, false, true, 10},
    {"StripManyBuffers", kStrip, false, true, 4000},
    {"StripCommandMissing", kStrip, false, false, 0},
    {"StripLongLines", kStrip, false, true, 20, kLongLines},
    {"StripCrOnlyLines", kStrip, false, true, 4000, kCrOnlyLines},
    {"StripStrayCtrlZ", kStrip, false, true, 4000, kStrayCtrlZ},
    {"StripLineFeeds", kStrip, false, true, 4000, kLineFeeds},
};
// clang-format on

std::string test_name(
    const ::testing::TestParamInfo<std::tuple<Scenario, Fault>>& info) {
  return std::string(std::get<0>(info.param).name) +
         std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(
    ConvertRuns, FaultInjectionTest,
    ::testing::Combine(
        ::testing::Values(kScenarios[0], kScenarios[1], kScenarios[2]),
        ::testing::Values(kRead, kWrite, kClose, kOpen, kStat, kLoseWrite,
                          kKill, kRename, kKillAtRename, kAttributes,
                          kPermissions, kUnlink)),
    test_name);

// The script has a second link, so the work file is copied into it and
// deleted.
INSTANTIATE_TEST_SUITE_P(
    ConvertCopyRuns, FaultInjectionTest,
    ::testing::Combine(::testing::Values(kScenarios[3], kScenarios[4]),
                       ::testing::Values(kRead, kWrite, kClose, kOpen, kUnlink,
                                         kStat, kLoseWrite, kAttributes)),
    test_name);

INSTANTIATE_TEST_SUITE_P(
    StripRuns, FaultInjectionTest,
    ::testing::Combine(::testing::Values(kScenarios[5], kScenarios[6],
                                         kScenarios[7], kScenarios[8],
                                         kScenarios[9], kScenarios[10]),
                       ::testing::Values(kRead, kWrite, kClose, kOpen, kUnlink,
                                         kStat, kLoseWrite, kKill, kCut)),
    test_name);

// The filtered text is longer than the old: the command file is cut when
// it is opened for the rewrite, and nothing is cut at its end.
INSTANTIATE_TEST_SUITE_P(
    StripGrowingRuns, FaultInjectionTest,
    ::testing::Combine(::testing::Values(kScenarios[11]),
                       ::testing::Values(kRead, kWrite, kClose, kOpen, kUnlink,
                                         kStat, kLoseWrite, kKill)),
    test_name);

}  // namespace
