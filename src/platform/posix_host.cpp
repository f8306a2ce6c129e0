// Every system call of the tool on a POSIX host, each one checked.
#include "platform/posix_host.h"

#include "platform/name_matcher.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// Opens `name` with `flags`, retrying an interrupted open. With kNoWait the
// open itself cannot block (O_NONBLOCK); the flag is cleared afterwards so
// that reads and writes on the handle behave as on any other. Gives the
// descriptor or -1.
int open_name(const char* name, int flags, OpenWait wait) {
  if (wait == kNoWait)
    flags |= O_NONBLOCK;
  int fd;
  do {
    fd = open(name, flags | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0 || wait == kMayWait)
    return fd;
  int status = fcntl(fd, F_GETFL);
  if (status < 0 || fcntl(fd, F_SETFL, status & ~O_NONBLOCK) < 0) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

HostHandle PosixHost::open_existing(const char* name, OpenWait wait) {
  int fd = open_name(name, O_RDONLY, wait);
  if (fd < 0)
    return kNoHandle;
  // open() accepts a directory for reading; the tool reads only files.
  struct stat info;
  if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    close(fd);
    return kNoHandle;
  }
  return fd;
}

HostHandle PosixHost::create_truncate(const char* name, OpenWait wait) {
  int fd = open_name(name, O_WRONLY | O_CREAT | O_TRUNC, wait);
  return fd < 0 ? kNoHandle : fd;
}

HostHandle PosixHost::open_for_overwrite(const char* name) {
  int fd = open_name(name, O_WRONLY, kMayWait);
  return fd < 0 ? kNoHandle : fd;
}

int PosixHost::cut_at_length(HostHandle handle, FileLength length) {
  if (lseek(handle, 0, SEEK_CUR) != (off_t)length)
    return -1;
  int status;
  do {
    status = ftruncate(handle, (off_t)length);
  } while (status != 0 && errno == EINTR);
  return status == 0 ? 0 : -1;
}

int PosixHost::read_bytes(HostHandle handle, char* buffer, int capacity) {
  ssize_t count;
  do {
    count = read(handle, buffer, (size_t)capacity);
  } while (count < 0 && errno == EINTR);
  return count < 0 ? -1 : (int)count;
}

int PosixHost::write_bytes(HostHandle handle, const char* bytes, int count) {
  while (count > 0) {
    ssize_t written = write(handle, bytes, (size_t)count);
    if (written < 0 && errno == EINTR)
      continue;
    if (written <= 0)
      return -1;
    bytes += written;
    count -= (int)written;
  }
  return 0;
}

int PosixHost::close_handle(HostHandle handle) {
  // A close interrupted by a signal has still released the descriptor on
  // Linux, so it is not retried; its failure is reported.
  return close(handle) == 0 ? 0 : -1;
}

namespace {

// The signals that end or stop a process by default and can be blocked:
// the interrupts. SIGKILL and SIGSTOP cannot be blocked; the signals of a
// fault (SIGSEGV, SIGBUS, ...) come from the run itself.
const int kInterruptSignals[] = {SIGINT,  SIGTERM,   SIGHUP,  SIGQUIT, SIGTSTP,
                                 SIGPIPE, SIGALRM,   SIGUSR1, SIGUSR2, SIGXCPU,
                                 SIGXFSZ, SIGVTALRM, SIGPROF};

}  // namespace

PosixHost::PosixHost() : holding_(false) {
  sigemptyset(&held_);
  sigemptyset(&inherited_);
}

int PosixHost::hold_interrupts() {
  if (holding_)
    return 0;
  sigset_t current;
  if (sigprocmask(SIG_BLOCK, nullptr, &current) != 0)
    return -1;
  sigset_t block;
  sigemptyset(&block);
  for (int signal_number : kInterruptSignals) {
    struct sigaction action;
    // Only asked, never set: an ignored signal is left to be dropped.
    if (sigaction(signal_number, nullptr, &action) != 0)
      return -1;
    if (action.sa_handler != SIG_IGN &&
        sigismember(&current, signal_number) == 0)
      sigaddset(&block, signal_number);
  }
  if (sigprocmask(SIG_BLOCK, &block, &inherited_) != 0)
    return -1;
  held_ = block;
  holding_ = true;
  return 0;
}

int PosixHost::interrupted() {
  if (!holding_)
    return 0;
  sigset_t pending;
  if (sigpending(&pending) != 0)
    return 0;
  for (int signal_number : kInterruptSignals) {
    if (sigismember(&held_, signal_number) == 1 &&
        sigismember(&pending, signal_number) == 1)
      return 1;
  }
  return 0;
}

void PosixHost::release_interrupts() {
  if (!holding_)
    return;
  holding_ = false;
  // A held signal is delivered here, before this call returns. A failure
  // leaves nothing to do: the mask is the one the run worked under.
  sigprocmask(SIG_SETMASK, &inherited_, nullptr);
}

int PosixHost::delete_name(const char* name) {
  return unlink(name) == 0 ? 0 : -1;
}

namespace {

// Links followed for one full name before it is given up, as the kernel's
// own limit for one path.
const int kMaxLinkHops = 40;

// Copies `folder`, a slash unless `folder` is the root, and `last` into
// `out` (PATH_MAX bytes). Gives false when that does not fit.
bool join_name(const char* folder, const char* last, char* out) {
  const char* separator = strcmp(folder, "/") == 0 ? "" : "/";
  int length = snprintf(out, PATH_MAX, "%s%s%s", folder, separator, last);
  return length >= 0 && length < PATH_MAX;
}

// Appends the part `part` (`length` bytes, no slash) of a name to the full
// name `full` (PATH_MAX bytes), "." and ".." taken by their text: "." adds
// nothing, ".." takes away the last part of `full` (none above the root).
// Gives false when the result does not fit.
bool append_part(char* full, const char* part, size_t length) {
  if (length == 0 || (length == 1 && part[0] == '.'))
    return true;
  size_t used = strlen(full);
  if (length == 2 && part[0] == '.' && part[1] == '.') {
    char* slash = strrchr(full, '/');
    if (slash != nullptr)
      *(slash == full ? slash + 1 : slash) = 0;
    return true;
  }
  bool at_root = used == 1 && full[0] == '/';
  size_t needed = used + (at_root ? 0 : 1) + length;
  if (needed >= PATH_MAX)
    return false;
  if (!at_root)
    full[used++] = '/';
  memcpy(full + used, part, length);
  full[used + length] = 0;
  return true;
}

// Fills `full` (PATH_MAX bytes) with the full name of `path` (PATH_MAX
// bytes, changed on the way and put back), whose folder does not exist:
// the longest leading folder that does, resolved with realpath(3), and
// the rest of the name joined to it part by part with append_part. Gives
// false when there is none: the working folder cannot be resolved, or the
// name is too long.
bool full_name_by_text(char* path, char* full) {
  if (realpath(path[0] == '/' ? "/" : ".", full) == nullptr)
    return false;
  size_t rest = 0;  // where the part of `path` not yet in `full` starts
  char resolved[PATH_MAX];
  for (size_t i = 1; path[i] != 0; ++i) {
    if (path[i] != '/')
      continue;
    path[i] = 0;
    bool found = realpath(path, resolved) != nullptr;
    path[i] = '/';
    if (!found)
      break;
    memcpy(full, resolved, strlen(resolved) + 1);
    rest = i + 1;
  }
  for (const char* part = path + rest; *part != 0;) {
    const char* end = strchr(part, '/');
    size_t length = end == nullptr ? strlen(part) : (size_t)(end - part);
    if (!append_part(full, part, length))
      return false;
    part += length;
    if (*part == '/')
      ++part;
  }
  return true;
}

// True when the realpath(3) that just failed found a part of its name
// missing or not a folder; not when links go round or a folder may not be
// searched, where the text of a name does not tell the file.
bool folder_is_missing() {
  return errno == ENOENT || errno == ENOTDIR;
}

// Fills `full` (PATH_MAX bytes) with the full name of `name`, which need
// not exist: its folder resolved with realpath(3), its last part joined,
// and a symbolic link there followed the same way. When the folder does
// not exist, full_name_by_text forms it. Gives false when there is none:
// the name is too long, or the links go round.
bool full_name(const char* name, char* full) {
  char path[PATH_MAX];
  if (snprintf(path, sizeof path, "%s", name) >= (int)sizeof path)
    return false;
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    char* slash = strrchr(path, '/');
    const char* last = slash == nullptr ? path : slash + 1;
    // "name/", "." and ".." end in a folder: resolved whole.
    if (last[0] == 0 || strcmp(last, ".") == 0 || strcmp(last, "..") == 0) {
      if (realpath(path, full) != nullptr)
        return true;
      return folder_is_missing() && full_name_by_text(path, full);
    }
    char folder[PATH_MAX];
    if (slash == nullptr) {
      if (realpath(".", folder) == nullptr)
        return false;
    } else {
      *slash = 0;
      bool found = realpath(slash == path ? "/" : path, folder) != nullptr;
      *slash = '/';
      if (!found)
        return folder_is_missing() && full_name_by_text(path, full);
    }
    if (!join_name(folder, last, full))
      return false;
    struct stat info;
    if (lstat(full, &info) != 0 || !S_ISLNK(info.st_mode))
      return true;
    // A link leads on to its target, read relative to the link's folder.
    char target[PATH_MAX];
    ssize_t length = readlink(full, target, sizeof target - 1);
    if (length < 0)
      return false;
    target[length] = 0;
    if (target[0] == '/') {
      memcpy(path, target, (size_t)length + 1);
    } else if (!join_name(folder, target, path)) {
      return false;
    }
  }
  return false;
}

}  // namespace

int PosixHost::same_file(const char* a, const char* b) {
  struct stat info_a;
  struct stat info_b;
  if (stat(a, &info_a) == 0 && stat(b, &info_b) == 0)
    return info_a.st_dev == info_b.st_dev && info_a.st_ino == info_b.st_ino;
  // A file still to be made is known by its full name.
  char full_a[PATH_MAX];
  char full_b[PATH_MAX];
  if (!full_name(a, full_a) || !full_name(b, full_b))
    return 0;
  return strcmp(full_a, full_b) == 0 ? 1 : 0;
}

HostHandle PosixHost::console_output() {
  return STDOUT_FILENO;
}

int PosixHost::is_disk_file(HostHandle handle) {
  struct stat info;
  return fstat(handle, &info) == 0 && S_ISREG(info.st_mode) ? 1 : 0;
}

int PosixHost::is_console(HostHandle handle) {
  // isatty gives 0 for anything but a terminal, a closed handle included.
  return handle != kNoHandle && isatty(handle) == 1 ? 1 : 0;
}

namespace {

// Gives kProbeWritable when the folder that would hold the missing file
// `name` exists, else kProbeNoFolder.
WriteProbe probe_folder(const char* name) {
  char folder[PATH_MAX];
  const char* slash = strrchr(name, '/');
  if (slash == nullptr) {
    strcpy(folder, ".");
  } else {
    size_t length = slash == name ? 1 : (size_t)(slash - name);
    if (length >= sizeof folder)
      return kProbeNoFolder;
    memcpy(folder, name, length);
    folder[length] = 0;
  }
  struct stat info;
  return stat(folder, &info) == 0 && S_ISDIR(info.st_mode) ? kProbeWritable
                                                           : kProbeNoFolder;
}

}  // namespace

WriteProbe PosixHost::probe_for_writing(const char* name) {
  struct stat info;
  if (stat(name, &info) != 0) {
    if (errno == ENOENT)
      return probe_folder(name);
    return errno == ENOTDIR ? kProbeNoFolder : kProbeRefused;
  }
  if (S_ISDIR(info.st_mode))
    return kProbeDirectory;
  // A FIFO or a device is left to the open that writes it: the reader of
  // a FIFO would take the close of a test open for the end of the text.
  if (!S_ISREG(info.st_mode))
    return kProbeWritable;
  // Without O_TRUNC the file keeps its bytes and its times; O_NONBLOCK
  // keeps the open from waiting should the name have become a FIFO.
  int fd;
  do {
    fd = open(name, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0)
    return kProbeRefused;
  return close(fd) == 0 ? kProbeWritable : kProbeRefused;
}

int PosixHost::stored_length(const char* name, FileLength* length) {
  struct stat info;
  if (stat(name, &info) != 0)
    return -1;
  *length = (FileLength)info.st_size;
  return 0;
}

namespace {

// Gives true when `name` carries no extended attribute: no access list and
// no security label, which a rename would take away from a script or give
// to one. A file system without them has none.
bool has_no_attributes(const char* name) {
  ssize_t size = llistxattr(name, nullptr, 0);
  return size == 0 || (size < 0 && errno == ENOTSUP);
}

// Gives true when `info` (from lstat) is a plain file of one link that the
// user `user` owns: a rename moves such a name without changing any other.
bool is_own_plain_file(const struct stat& info, uid_t user) {
  return S_ISREG(info.st_mode) && info.st_nlink == 1 && info.st_uid == user;
}

// The permissions a file created now gets: those create_truncate asks
// for, less the process's mask, which can only be read by setting it.
mode_t created_mode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// What exchange_then_delete did.
enum Exchange {
  kExchangedAndDeleted,  // `to` holds the new text, the old one is gone
  kExchangedOldKept,     // `to` holds the new text, the old one is `from`
  kNotExchanged,         // nothing changed: a plain rename is to be tried
};

// Puts the file `from` in the place of the existing file `to` by swapping
// the two names (renameat2 with RENAME_EXCHANGE), then deletes the old
// text, now under `from`. A rename over `to` would do the same in one
// call, but ext4 then writes the new file's blocks out within the call
// (its replace-by-rename heuristic), and on a file system mounted with
// `discard` the run that next replaces the script waits for the discards
// that free those blocks. The swap asks for neither: the new script goes
// out with the usual writeback, as a new file does, and the delete frees
// the old text's blocks as a copy over it would. The interrupt signals
// are blocked between the two calls, so that none leaves the old text
// under the work name: one that comes takes its action once the old text
// is gone. Linux only; a file system or kernel without the swap leaves
// both names as they were.
Exchange exchange_then_delete(const char* from, const char* to) {
#ifdef RENAME_EXCHANGE
  sigset_t block;
  sigset_t mask;
  sigemptyset(&block);
  for (int signal_number : kInterruptSignals)
    sigaddset(&block, signal_number);
  if (sigprocmask(SIG_BLOCK, &block, &mask) != 0)
    return kNotExchanged;
  Exchange done = kNotExchanged;
  if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_EXCHANGE) == 0)
    done = unlink(from) == 0 ? kExchangedAndDeleted : kExchangedOldKept;
  // Putting back the mask that sigprocmask just gave cannot fail.
  sigprocmask(SIG_SETMASK, &mask, nullptr);
  return done;
#else
  (void)from;
  (void)to;
  return kNotExchanged;
#endif
}

}  // namespace

int PosixHost::replace_by_rename(const char* from, const char* to) {
  uid_t user = geteuid();
  struct stat work;
  if (lstat(from, &work) != 0 || !is_own_plain_file(work, user) ||
      !has_no_attributes(from))
    return -1;
  struct stat script;
  mode_t mode;
  gid_t group = work.st_gid;
  bool script_exists = lstat(to, &script) == 0;
  if (script_exists) {
    if (!is_own_plain_file(script, user) || script.st_dev != work.st_dev ||
        !has_no_attributes(to))
      return -1;
    mode = script.st_mode & 07777;
    group = script.st_gid;
  } else if (errno == ENOENT) {
    mode = created_mode();
  } else {
    return -1;
  }
  // The group first: a change of group takes away the set-group bit.
  if ((group == work.st_gid || chown(from, (uid_t)-1, group) == 0) &&
      (mode == (work.st_mode & 07777) || chmod(from, mode) == 0)) {
    Exchange exchange =
        script_exists ? exchange_then_delete(from, to) : kNotExchanged;
    if (exchange == kExchangedAndDeleted)
      return 0;
    if (exchange == kExchangedOldKept)
      return 1;
    if (rename(from, to) == 0)
      return 0;
  }
  // Refused (another file system behind a bind mount, a folder that may
  // not be written): the work file gets its own group and permissions
  // back, so that the copy which follows opens it as it could before (a
  // script of mode 0200 would otherwise leave it unreadable). Both calls
  // worked on this file a moment ago; should one fail now, the copy
  // reports what it then cannot do.
  bool restored =
      (group == work.st_gid || chown(from, (uid_t)-1, work.st_gid) == 0) &&
      chmod(from, work.st_mode & 07777) == 0;
  (void)restored;
  return -1;
}

// The shell has expanded every file name with "*" or "?" before the
// program starts.
NameMatcher* host_name_matcher() {
  return 0;
}
