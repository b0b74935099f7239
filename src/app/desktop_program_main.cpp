// vortelan-desktop: the game in a window, started by the vortelan program with its own command
// line.
#include "app/hosts.hpp"

int main(int argc, char** argv) {
  return vortelan::sdl_main(argc, argv);
}
