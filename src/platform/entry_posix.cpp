// Process entry on POSIX hosts, for every program: the host hands over an
// argument vector, which goes to the program as it stands.
#include "platform/posix_host.h"
#include "platform/program.h"

int main(int argc, char** argv) {
  PosixHost host;
  const HostConventions conventions = {false, 0};
  return program_main(host, conventions, argc, argv);
}
