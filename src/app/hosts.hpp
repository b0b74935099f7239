#pragma once

namespace vortelan {

// Each takes the whole command line and gives the process's exit status.
int headless_main(int argc, char** argv);
// The game in a window of the desktop, through SDL.
int sdl_main(int argc, char** argv);

}  // namespace vortelan
