// The program in a window of Windows.
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/realtime/windowed_main.hpp"
#include "host/windows/system.hpp"
#include "host/windows/text.hpp"

namespace {

// A program with a window has no console of its own: started from one, it writes its
// messages there; started from a terminal under Wine, it has the terminal's already.
void attach_console() {
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  if (out != nullptr && out != INVALID_HANDLE_VALUE) return;
  if (AttachConsole(ATTACH_PARENT_PROCESS) == 0) return;
  std::freopen("CONOUT$", "w", stdout);
  std::freopen("CONOUT$", "w", stderr);
}

// The command line as the system holds it, in UTF-8.
std::vector<std::string> arguments() {
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> result;
  for (int i = 0; i < count; ++i) result.push_back(vortelan::windows::utf8(wide[i]));
  LocalFree(wide);
  return result;
}

}  // namespace

int main() {
  attach_console();
  const std::vector<std::string> line = arguments();
  std::vector<const char*> argv;
  for (const std::string& argument : line) argv.push_back(argument.c_str());
  vortelan::windows::System system;
  return vortelan::realtime::windowed_main(static_cast<int>(argv.size()), argv.data(), system);
}
