// The program: plays the game in a window, or runs a scripted session with --headless.
#include <cstring>

#include "app/hosts.hpp"

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--headless") == 0) return vortelan::headless_main(argc, argv);
  }
  return vortelan::desktop_main(argc, argv);
}
