#include "memory_host.h"

#include <algorithm>
#include <cstring>

std::string MemoryHost::resolve(const std::string& name) const {
  auto link = links.find(name);
  return link == links.end() ? name : link->second;
}

bool MemoryHost::interrupt_fails(const std::string& name) {
  ++file_calls;
  if (file_calls == interrupt_at_call) {
    interrupt_came = true;
    console_at_interrupt = console;
  }
  if (!interrupt_came || interrupts_held)
    return false;
  if (interrupt_failed.empty())
    interrupt_failed = name;
  return true;
}

int MemoryHost::hold_interrupts() {
  ++holds;
  interrupts_held = true;
  return 0;
}

int MemoryHost::interrupted() {
  return interrupt_came ? 1 : 0;
}

void MemoryHost::release_interrupts() {
  ++releases;
  interrupts_held = false;
}

MemoryHost::OpenFile* MemoryHost::find(HostHandle handle) {
  if (handle < 0 || handle >= (int)open_files_.size() ||
      !open_files_[handle].open)
    return nullptr;
  return &open_files_[handle];
}

int MemoryHost::open_count() const {
  return (int)std::count_if(open_files_.begin(), open_files_.end(),
                            [](const OpenFile& f) { return f.open; });
}

void MemoryHost::inject(HostFault fault, const std::string& name) {
  switch (fault) {
    case kNoFault: break;
    case kMissing: files.erase(name); break;
    case kRefuseReadOpen: refuse_read_open.insert(name); break;
    case kRefuseWriteOpen: refuse_write_open.insert(name); break;
    case kFailWrites: fail_writes.insert(name); break;
    case kFailCloses: fail_closes.insert(name); break;
    case kFailReadCloses: fail_read_closes.insert(name); break;
    case kFailWriteCloses: fail_write_closes.insert(name); break;
    case kFailReads: fail_reads.insert(name); break;
    case kDevice: devices.insert(name); break;
    case kFifo:
      files.erase(name);
      fifos.insert(name);
      break;
    case kDirectory:
      files.erase(name);
      directories.insert(name);
      break;
    case kNoFolder:
      files.erase(name);
      no_folder.insert(name);
      break;
    case kReadOnly: read_only.insert(name); break;
    case kLoseWrites: lose_writes.insert(name); break;
    case kReadsEndEarly: reads_end_early.insert(name); break;
    case kKeepsExtraByte: keep_extra_byte.insert(name); break;
    case kFailRenames: fail_renames.insert(name); break;
    case kRefuseDelete: refuse_delete.insert(name); break;
    case kFailCuts: fail_cuts.insert(name); break;
  }
}

HostHandle MemoryHost::add_open_file(const std::string& name, bool writing) {
  OpenFile file;
  file.name = name;
  file.writing = writing;
  file.open = true;
  open_files_.push_back(file);
  most_open = std::max(most_open, open_count());
  return (HostHandle)open_files_.size() - 1;
}

HostHandle MemoryHost::open_existing(const char* name, OpenWait wait) {
  calls.push_back(std::string("read ") + name);
  if (interrupt_fails(name))
    return kNoHandle;
  std::string real = resolve(name);
  if (fifos.count(real)) {
    waited_forever = waited_forever || wait == kMayWait;
    return wait == kMayWait ? kNoHandle : add_open_file(real, false);
  }
  if (refuse_read_open.count(name) || files.find(real) == files.end() ||
      directories.count(real) || no_folder.count(real))
    return kNoHandle;
  return add_open_file(real, false);
}

HostHandle MemoryHost::create_truncate(const char* name, OpenWait wait) {
  calls.push_back(std::string("write ") + name);
  if (interrupt_fails(name))
    return kNoHandle;
  std::string real = resolve(name);
  if (fifos.count(real)) {
    waited_forever = waited_forever || wait == kMayWait;
    return kNoHandle;
  }
  if (refuse_write_open.count(name) || name[0] == 0 ||
      directories.count(real) || no_folder.count(real) || read_only.count(real))
    return kNoHandle;
  if (devices.count(real) == 0)
    files[real].clear();
  return add_open_file(real, true);
}

HostHandle MemoryHost::open_for_overwrite(const char* name) {
  calls.push_back(std::string("overwrite ") + name);
  if (interrupt_fails(name))
    return kNoHandle;
  std::string real = resolve(name);
  if (refuse_write_open.count(name) || files.count(real) == 0 ||
      fifos.count(real) || directories.count(real) || no_folder.count(real) ||
      read_only.count(real))
    return kNoHandle;
  return add_open_file(real, true);
}

int MemoryHost::cut_at_length(HostHandle handle, FileLength length) {
  OpenFile* file = find(handle);
  if (file == nullptr)
    return -1;
  calls.push_back("cut " + file->name);
  bool interrupt_failed_it = interrupt_fails(file->name);
  if (!file->writing || fail_cuts.count(file->name) || interrupt_failed_it)
    return -1;
  if (devices.count(file->name))
    return 0;
  // A lost write left the position behind the count written.
  if (file->offset != (size_t)length)
    return -1;
  files[file->name].resize(file->offset);
  return 0;
}

int MemoryHost::read_bytes(HostHandle handle, char* buffer, int capacity) {
  OpenFile* file = find(handle);
  if (file == nullptr)
    return -1;
  bool interrupt_failed_it = interrupt_fails(file->name);
  if (file->writing || fail_reads.count(file->name) || interrupt_failed_it)
    return -1;
  if (fifos.count(file->name) || devices.count(file->name))
    return 0;  // nothing comes back
  const std::string& bytes = files[file->name];
  size_t end =
      reads_end_early.count(file->name) ? bytes.size() / 2 : bytes.size();
  size_t left = end > file->offset ? end - file->offset : 0;
  size_t count = std::min(left, (size_t)std::min(capacity, read_chunk));
  std::memcpy(buffer, bytes.data() + file->offset, count);
  file->offset += count;
  return (int)count;
}

int MemoryHost::write_bytes(HostHandle handle, const char* bytes, int count) {
  if (handle == kMemoryConsole) {
    console.append(bytes, (size_t)count);
    return 0;
  }
  OpenFile* file = find(handle);
  if (file == nullptr)
    return -1;
  bool interrupt_failed_it = interrupt_fails(file->name);
  if (!file->writing || fail_writes.count(file->name) || interrupt_failed_it)
    return -1;
  if (devices.count(file->name) == 0 && lose_writes.count(file->name) == 0) {
    files[file->name].replace(file->offset, (size_t)count, bytes,
                              (size_t)count);
    file->offset += (size_t)count;
  }
  if (keep_extra_byte.count(file->name))
    files[file->name].insert(file->offset++, 1, '?');
  return 0;
}

int MemoryHost::close_handle(HostHandle handle) {
  OpenFile* file = find(handle);
  if (file == nullptr)
    return -1;
  file->open = false;
  calls.push_back("close " + file->name);
  if (interrupt_fails(file->name))
    return -1;
  const std::set<std::string>& by_direction =
      file->writing ? fail_write_closes : fail_read_closes;
  return fail_closes.count(file->name) || by_direction.count(file->name) ? -1
                                                                         : 0;
}

int MemoryHost::delete_name(const char* name) {
  calls.push_back(std::string("delete ") + name);
  if (interrupt_fails(name) || refuse_delete.count(name))
    return -1;
  return files.erase(resolve(name)) == 1 ? 0 : -1;
}

int MemoryHost::same_file(const char* a, const char* b) {
  // A link is one more spelling of the name it leads to: one file whether
  // or not that exists, as a host's full names are.
  return resolve(a) == resolve(b) ? 1 : 0;
}

WriteProbe MemoryHost::probe_for_writing(const char* name) {
  calls.push_back(std::string("probe ") + name);
  if (interrupt_fails(name))
    return kProbeRefused;
  std::string real = resolve(name);
  if (directories.count(real))
    return kProbeDirectory;
  if (no_folder.count(real))
    return kProbeNoFolder;
  return read_only.count(real) ? kProbeRefused : kProbeWritable;
}

int MemoryHost::stored_length(const char* name, FileLength* length) {
  calls.push_back(std::string("length ") + name);
  if (interrupt_fails(name))
    return -1;
  auto file = files.find(resolve(name));
  if (file == files.end())
    return -1;
  *length = (FileLength)file->second.size();
  return 0;
}

int MemoryHost::replace_by_rename(const char* from, const char* to) {
  calls.push_back(std::string("rename ") + from + " " + to);
  if (!renames || fail_renames.count(from) || fail_renames.count(to))
    return -1;
  // Only a plain file takes the place of a missing name or of another
  // plain file: a link, a device, a FIFO or a folder is copied into.
  for (const char* name : {from, to}) {
    if (links.count(name) || devices.count(name) || fifos.count(name) ||
        directories.count(name) || no_folder.count(name) ||
        read_only.count(name))
      return -1;
  }
  auto work = files.find(from);
  if (work == files.end())
    return -1;
  std::string text = work->second;
  // A host that swaps the two names and then deletes the old text: the
  // delete refused leaves that text under the work name.
  auto script = files.find(to);
  if (script != files.end() && refuse_delete.count(from)) {
    work->second = script->second;
    script->second = text;
    return 1;
  }
  files.erase(work);
  files[to] = text;
  return 0;
}

HostHandle MemoryHost::console_output() {
  return kMemoryConsole;
}

int MemoryHost::is_console(HostHandle handle) {
  return handle == kMemoryConsole && console_is_terminal ? 1 : 0;
}

int MemoryHost::is_disk_file(HostHandle handle) {
  OpenFile* file = find(handle);
  return file != nullptr && devices.count(file->name) == 0 &&
                 fifos.count(file->name) == 0
             ? 1
             : 0;
}
