// The program: plays the game in a window, or runs a scripted session with --headless.
#include <cstring>

#include "app/hosts.hpp"

int main(int argc, char** argv) {
  // Headless is asked for first on the line, so an option's value is never taken for it.
  if (argc > 1 && std::strcmp(argv[1], "--headless") == 0) {
    return vortelan::headless_main(argc, argv);
  }
  return vortelan::sdl_main(argc, argv);
}
