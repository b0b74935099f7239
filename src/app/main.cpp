// The program: runs a scripted session with --headless, or plays the game in a window.
#include <cstring>

#include "app/desktop_program.hpp"
#include "app/hosts.hpp"

int main(int argc, char** argv) {
  // Headless is asked for first on the line, so an option's value is never taken for it.
  if (argc > 1 && std::strcmp(argv[1], "--headless") == 0) {
    return vortelan::headless_main(argc, argv);
  }
  return vortelan::start_desktop_program(argv);
}
