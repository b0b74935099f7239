#pragma once

namespace vortelan {

// Each takes the whole command line and gives the process's exit status.
int headless_main(int argc, char** argv);
int desktop_main(int argc, char** argv);

}  // namespace vortelan
