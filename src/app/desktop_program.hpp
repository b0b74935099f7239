#pragma once

namespace vortelan {

// The game in a window is a program of its own, vortelan-desktop, so that a headless run loads
// none of the window and sound libraries. It lies at VORTELAN_DESKTOP_PROGRAM from this
// program's folder, in the build tree as where both are installed. Replaces this process with
// it, with the same command line; gives the exit status only when it cannot be started.
int start_desktop_program(char** argv);

}  // namespace vortelan
