// The Host of the web page's module: files held in memory by name, which
// the page puts in and takes out through the entry's exports
// (entry_web.cpp). Nothing touches a disk or a network. Each call of the
// seam is one short function over two small tables, so a new call of the
// seam is a new function here and nothing else.
#ifndef CMD2SCR_PLATFORM_WEB_HOST_H_
#define CMD2SCR_PLATFORM_WEB_HOST_H_

#include "platform/host.h"

// Files the page can hold at once (a run uses four), and open handles.
const int kWebFiles = 8;
const int kWebHandles = 8;
// Longest name, in bytes, its terminating zero counted.
const int kWebNameSize = 256;

// One file: its name and its bytes, on the heap of the module.
struct WebFile {
  bool used;
  char name[kWebNameSize];
  char* bytes;
  int length;
  int capacity;
};

struct WebHandle {
  int file;    // index into the files, or -1 for standard output
  int offset;  // next byte read
  bool writing;
  bool open;
};

class WebHost : public Host {
 public:
  WebHost();
  // Frees every file's bytes and standard output's.
  ~WebHost();

  // Puts a file of `length` bytes under `name`, in place of one of that
  // name. Gives 0, or -1 when the name is empty or too long, the table is
  // full, memory ran out (no file of that name is then left) or a handle
  // holds the file of that name open (it stays as it was).
  int put_file(const char* name, const char* bytes, int length);
  // The file `name`, or null when there is none.
  const WebFile* find_file(const char* name) const;
  // What was written to standard output since the last clear.
  const WebFile& console() const { return console_; }
  // Drops every file, closes every handle and empties standard output.
  void clear();

  // same_file: one file for each name, spelled byte for byte: the page
  // names them.
  HOST_FILE_CALLS

 private:
  int file_index(const char* name) const;
  int new_file(const char* name);
  WebHandle* open_handle(HostHandle handle);
  HostHandle add_handle(int file, bool writing);

  WebFile files_[kWebFiles];
  WebHandle handles_[kWebHandles];
  WebFile console_;
};

#endif  // CMD2SCR_PLATFORM_WEB_HOST_H_
