// The Windows backend's rename of the finished work file onto the script:
// MoveFileEx onto a missing name, ReplaceFile over an existing file, and
// no rename at all (the run copies) for a device, a folder, a file of two
// links, a file on another volume or one that another program holds open.
#include "platform/windows_host.h"

#include <string>

#include <gtest/gtest.h>

namespace {

// The import table entries of the two calls, through which every call of
// the program goes, windows_host.cpp's too.
#if defined(_WIN64)
#define IMPORT_ENTRY(function, stack_bytes) "__imp_" #function
#else
#define IMPORT_ENTRY(function, stack_bytes) "__imp__" #function "@" #stack_bytes
#endif
extern "C" void* move_file_entry asm(IMPORT_ENTRY(MoveFileExA, 12));
extern "C" void* replace_file_entry asm(IMPORT_ENTRY(ReplaceFileA, 24));

decltype(&MoveFileExA) real_move_file;
decltype(&ReplaceFileA) real_replace_file;
int moves = 0;
int replaces = 0;

BOOL WINAPI counted_move_file(LPCSTR from, LPCSTR to, DWORD flags) {
  ++moves;
  return real_move_file(from, to, flags);
}

BOOL WINAPI counted_replace_file(LPCSTR replaced, LPCSTR replacement,
                                 LPCSTR backup, DWORD flags, LPVOID exclude,
                                 LPVOID reserved) {
  ++replaces;
  return real_replace_file(replaced, replacement, backup, flags, exclude,
                           reserved);
}

// Counts the calls of MoveFileExA and ReplaceFileA for the life of the
// object.
class CountedCalls {
 public:
  CountedCalls() {
    real_move_file = (decltype(&MoveFileExA))move_file_entry;
    real_replace_file = (decltype(&ReplaceFileA))replace_file_entry;
    put(&move_file_entry, (void*)counted_move_file);
    put(&replace_file_entry, (void*)counted_replace_file);
    moves = replaces = 0;
  }
  ~CountedCalls() {
    put(&move_file_entry, (void*)real_move_file);
    put(&replace_file_entry, (void*)real_replace_file);
  }

 private:
  static void put(void** entry, void* function) {
    DWORD protection;
    ASSERT_TRUE(
        VirtualProtect(entry, sizeof *entry, PAGE_READWRITE, &protection));
    *entry = function;
    VirtualProtect(entry, sizeof *entry, protection, &protection);
  }
};

void put(const char* name, const std::string& bytes) {
  HANDLE file = CreateFileA(name, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, NULL);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << name;
  DWORD written = 0;
  ASSERT_TRUE(
      WriteFile(file, bytes.data(), (DWORD)bytes.size(), &written, NULL));
  ASSERT_TRUE(CloseHandle(file));
}

// The bytes of `name`, or "(missing)".
std::string text_of(const char* name) {
  HANDLE file = CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, NULL,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
  if (file == INVALID_HANDLE_VALUE)
    return "(missing)";
  char buffer[256];
  DWORD count = 0;
  std::string text;
  while (ReadFile(file, buffer, sizeof buffer, &count, NULL) && count > 0)
    text.append(buffer, count);
  CloseHandle(file);
  return text;
}

// CTest runs the tests at once in one folder: each has names of its own.

TEST(WindowsRenameTest, MoveFileExOntoAMissingScript) {
  const char* kWork = "move-work.tmp";
  const char* kScript = "move-script.tmp";
  WindowsHost host;
  CountedCalls counted;
  DeleteFileA(kScript);
  put(kWork, "new");
  EXPECT_EQ(host.replace_by_rename(kWork, kScript), 0);
  EXPECT_EQ(moves, 1);
  EXPECT_EQ(replaces, 0);
  EXPECT_EQ(text_of(kScript), "new");
  EXPECT_EQ(text_of(kWork), "(missing)");
  EXPECT_TRUE(DeleteFileA(kScript));
}

// ReplaceFile keeps the old file's attributes and security with the new
// text on Windows (Wine keeps less). A name without a folder is one Wine's
// ReplaceFile refuses unless it is given in full.
TEST(WindowsRenameTest, ReplaceFileOverAnExistingScript) {
  const char* kWork = "replace-work.tmp";
  const char* kScript = "replace-script.tmp";
  WindowsHost host;
  CountedCalls counted;
  put(kScript, "old");
  put(kWork, "new");
  EXPECT_EQ(host.replace_by_rename(kWork, kScript), 0);
  EXPECT_EQ(moves, 0);
  EXPECT_EQ(replaces, 1);
  EXPECT_EQ(text_of(kScript), "new");
  EXPECT_EQ(text_of(kWork), "(missing)");
  EXPECT_TRUE(DeleteFileA(kScript));
}

// Where a rename would change more than the script's text, or cannot be
// made, nothing changes and the run copies.
TEST(WindowsRenameTest, NoRenameWhereItWouldChangeMore) {
  const char* kWork = "kept-work.tmp";
  const char* kScript = "kept-script.tmp";
  WindowsHost host;
  CountedCalls counted;
  put(kWork, "new");
  ASSERT_TRUE(CreateDirectoryA("rename-dir", NULL));
  put("rename-pair.tmp", "old");
  ASSERT_TRUE(CreateHardLinkA("rename-twin.tmp", "rename-pair.tmp", NULL));
  for (const char* script :
       {"NUL", "CON", "rename-dir", "rename-pair.tmp", "rename-none\\x.tmp"}) {
    EXPECT_EQ(host.replace_by_rename(kWork, script), -1) << script;
    EXPECT_EQ(text_of(kWork), "new") << script;
  }
  EXPECT_EQ(text_of("rename-pair.tmp"), "old");
  // Nor is a work file of two links moved, nor a device.
  EXPECT_EQ(host.replace_by_rename("rename-pair.tmp", kScript), -1);
  EXPECT_EQ(host.replace_by_rename("NUL", kScript), -1);
  EXPECT_EQ(text_of(kScript), "(missing)");
  // Another program holds the script open, sharing reads and writes but
  // not its deletion: ReplaceFile cannot put the new file in its place.
  put(kScript, "old");
  HANDLE held =
      CreateFileA(kScript, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_EQ(host.replace_by_rename(kWork, kScript), -1);
  CloseHandle(held);
  EXPECT_EQ(text_of(kScript), "old");
  EXPECT_EQ(text_of(kWork), "new");
  EXPECT_EQ(moves + replaces, 0);
  for (const char* name :
       {kWork, kScript, "rename-pair.tmp", "rename-twin.tmp"})
    EXPECT_TRUE(DeleteFileA(name)) << name;
  EXPECT_TRUE(RemoveDirectoryA("rename-dir"));
}

}  // namespace
