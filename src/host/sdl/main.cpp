// The program in a window of a Linux desktop.
#include "app/hosts.hpp"
#include "host/realtime/windowed_main.hpp"
#include "host/sdl/folders.hpp"
#include "host/sdl/system.hpp"

namespace vortelan {

int sdl_main(int argc, char** argv) {
  sdl::System system(sdl::folders_of(sdl::environment_now()));
  return realtime::windowed_main(argc, argv, system);
}

}  // namespace vortelan
