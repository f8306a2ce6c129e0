// Process entry on POSIX hosts, for every program: the host hands over an
// argument vector, which goes to the program as it stands.
#include "platform/posix_host.h"
#include "platform/program.h"

int main(int argc, char** argv) {
  PosixHost host;
  // The packages install the manual pages where man finds them.
  const HostConventions conventions = {false, 0, "man %s"};
  return program_main(host, conventions, argc, argv);
}
