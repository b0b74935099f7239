// The headless host on its own, for tests that run it as a process: the same entry point that
// the program calls for --headless, without the desktop host.
#include "app/hosts.hpp"

int main(int argc, char** argv) {
  return vortelan::headless_main(argc, argv);
}
