// Every call of the seam on the web page's module: files in memory, grown
// with realloc, each allocation checked.
#include "platform/web_host.h"

#include "platform/name_matcher.h"

#include <stdlib.h>
#include <string.h>

namespace {

// Standard output's handle: no index of the handle table.
const HostHandle kWebConsole = 100;

void drop_bytes(WebFile& file) {
  free(file.bytes);
  file.bytes = 0;
  file.length = 0;
  file.capacity = 0;
}

// Makes room for `more` bytes behind the file's length. Gives 0, or -1
// when the file would pass 2 GiB or memory ran out (the file is kept).
int reserve(WebFile& file, int more) {
  if (more > 0x7FFFFFFF - file.length)
    return -1;
  int needed = file.length + more;
  if (needed <= file.capacity)
    return 0;
  int capacity = file.capacity < 4096 ? 4096 : file.capacity;
  while (capacity < needed)
    capacity = capacity > 0x3FFFFFFF ? needed : capacity * 2;
  char* grown = (char*)realloc(file.bytes, (size_t)capacity);
  if (grown == 0)
    return -1;
  file.bytes = grown;
  file.capacity = capacity;
  return 0;
}

int append(WebFile& file, const char* bytes, int count) {
  if (reserve(file, count) != 0)
    return -1;
  if (count > 0)
    memcpy(file.bytes + file.length, bytes, (size_t)count);
  file.length += count;
  return 0;
}

// Writes `count` bytes at `offset`, over the bytes there and on past the
// file's end. Gives 0, or -1 as reserve does.
int write_at(WebFile& file, int offset, const char* bytes, int count) {
  if (count > 0x7FFFFFFF - offset)
    return -1;
  int past_end = offset + count - file.length;
  if (past_end > 0 && reserve(file, past_end) != 0)
    return -1;
  if (count > 0)
    memcpy(file.bytes + offset, bytes, (size_t)count);
  if (past_end > 0)
    file.length += past_end;
  return 0;
}

}  // namespace

WebHost::WebHost() {
  memset(files_, 0, sizeof files_);
  memset(handles_, 0, sizeof handles_);
  memset(&console_, 0, sizeof console_);
  console_.used = true;
}

WebHost::~WebHost() {
  clear();
  drop_bytes(console_);
}

int WebHost::file_index(const char* name) const {
  for (int i = 0; i < kWebFiles; ++i)
    if (files_[i].used && strcmp(files_[i].name, name) == 0)
      return i;
  return -1;
}

// A file of that name, empty, in a free slot. Gives its index or -1.
int WebHost::new_file(const char* name) {
  size_t length = strlen(name);
  if (length == 0 || length >= (size_t)kWebNameSize)
    return -1;
  for (int i = 0; i < kWebFiles; ++i) {
    if (files_[i].used)
      continue;
    files_[i].used = true;
    memcpy(files_[i].name, name, length + 1);
    files_[i].length = 0;
    return i;
  }
  return -1;
}

int WebHost::put_file(const char* name, const char* bytes, int length) {
  int index = file_index(name);
  if (index >= 0 && delete_name(name) != 0)
    return -1;  // open: its bytes stay as they are
  index = new_file(name);
  if (index < 0)
    return -1;
  if (append(files_[index], bytes, length) != 0) {
    delete_name(name);
    return -1;
  }
  return 0;
}

const WebFile* WebHost::find_file(const char* name) const {
  int index = file_index(name);
  return index < 0 ? 0 : &files_[index];
}

void WebHost::clear() {
  for (int i = 0; i < kWebFiles; ++i) {
    drop_bytes(files_[i]);
    files_[i].used = false;
  }
  for (int i = 0; i < kWebHandles; ++i)
    handles_[i].open = false;
  console_.length = 0;
}

WebHandle* WebHost::open_handle(HostHandle handle) {
  if (handle < 0 || handle >= kWebHandles || !handles_[handle].open)
    return 0;
  return &handles_[handle];
}

HostHandle WebHost::add_handle(int file, bool writing) {
  for (int i = 0; i < kWebHandles; ++i) {
    if (handles_[i].open)
      continue;
    handles_[i].file = file;
    handles_[i].offset = 0;
    handles_[i].writing = writing;
    handles_[i].open = true;
    return i;
  }
  return kNoHandle;
}

HostHandle WebHost::open_existing(const char* name, OpenWait /*wait*/) {
  int index = file_index(name);
  return index < 0 ? kNoHandle : add_handle(index, false);
}

HostHandle WebHost::create_truncate(const char* name, OpenWait /*wait*/) {
  int index = file_index(name);
  if (index < 0)
    index = new_file(name);
  if (index < 0)
    return kNoHandle;
  HostHandle handle = add_handle(index, true);
  if (handle != kNoHandle)
    files_[index].length = 0;
  return handle;
}

HostHandle WebHost::open_for_overwrite(const char* name) {
  int index = file_index(name);
  return index < 0 ? kNoHandle : add_handle(index, true);
}

int WebHost::cut_at_length(HostHandle handle, FileLength length) {
  WebHandle* open = open_handle(handle);
  if (open == 0 || !open->writing || length != open->offset)
    return -1;
  files_[open->file].length = (int)length;
  return 0;
}

int WebHost::read_bytes(HostHandle handle, char* buffer, int capacity) {
  WebHandle* open = open_handle(handle);
  if (open == 0 || open->writing || capacity < 0)
    return -1;
  const WebFile& file = files_[open->file];
  int count = file.length - open->offset;
  if (count > capacity)
    count = capacity;
  if (count <= 0)
    return 0;
  memcpy(buffer, file.bytes + open->offset, (size_t)count);
  open->offset += count;
  return count;
}

int WebHost::write_bytes(HostHandle handle, const char* bytes, int count) {
  if (count < 0)
    return -1;
  if (handle == kWebConsole)
    return append(console_, bytes, count);
  WebHandle* open = open_handle(handle);
  if (open == 0 || !open->writing)
    return -1;
  if (write_at(files_[open->file], open->offset, bytes, count) != 0)
    return -1;
  open->offset += count;
  return 0;
}

int WebHost::close_handle(HostHandle handle) {
  WebHandle* open = open_handle(handle);
  if (open == 0)
    return -1;
  open->open = false;
  return 0;
}

// A file that a handle holds open is not deleted, as on DOS: the runs
// delete only files they have closed.
int WebHost::delete_name(const char* name) {
  int index = file_index(name);
  if (index < 0)
    return -1;
  for (int i = 0; i < kWebHandles; ++i)
    if (handles_[i].open && handles_[i].file == index)
      return -1;
  drop_bytes(files_[index]);
  files_[index].used = false;
  return 0;
}

int WebHost::same_file(const char* a, const char* b) {
  return strcmp(a, b) == 0 ? 1 : 0;
}

WriteProbe WebHost::probe_for_writing(const char* name) {
  size_t length = strlen(name);
  if (length == 0 || length >= (size_t)kWebNameSize)
    return kProbeRefused;
  return kProbeWritable;
}

int WebHost::stored_length(const char* name, FileLength* length) {
  int index = file_index(name);
  if (index < 0)
    return -1;
  *length = files_[index].length;
  return 0;
}

HostHandle WebHost::console_output() {
  return kWebConsole;
}

int WebHost::is_disk_file(HostHandle handle) {
  return open_handle(handle) != 0 ? 1 : 0;
}

// The page names every file itself: no name has wildcards to expand.
NameMatcher* host_name_matcher() {
  return 0;
}
