// Process entry of the web page's module, for every program: the page is
// the process's caller. It puts the input files in with web_put_file,
// runs the program with web_run as a shell would start it with an
// argument vector, and takes the files and standard output back out. Files
// stay between runs until web_clear, so a page can run one program after
// another on the same files.
#include "platform/program.h"
#include "platform/web_host.h"

// The one host of the module: the page's calls below are its only users.
static WebHost host;

extern "C" {

int web_put_file(const char* name, const char* bytes, int length) {
  return host.put_file(name, bytes, length);
}

// The bytes of the file `name` and their count, or null and -1.
const char* web_file_bytes(const char* name) {
  const WebFile* file = host.find_file(name);
  return file == 0 ? 0 : file->bytes;
}

int web_file_length(const char* name) {
  const WebFile* file = host.find_file(name);
  return file == 0 ? -1 : file->length;
}

const char* web_console_bytes() {
  return host.console().bytes;
}

int web_console_length() {
  return host.console().length;
}

void web_clear() {
  host.clear();
}

// Runs the program on arguments 0 to count-1 and gives its exit status.
// Its messages and findings are the POSIX build's, byte for byte: the
// page shows what the tool prints on the machines it is compared with.
int web_run(int count, const char* const* arguments) {
  const HostConventions conventions = {false, 0, 0};
  return program_main(host, conventions, count, arguments);
}

}  // extern "C"
