/*
 * Turns a system error code into a short UTF-8 phrase that fits inside a longer message, or into
 * its number when the system has no text for it.
 */
#include "host/windows/system_error.hpp"

#include <windows.h>

#include <cstdio>

#include "host/windows/text.hpp"

namespace vortelan::windows {

std::string system_message(unsigned long code) {
  wchar_t* text = nullptr;
  // The system allocates the buffer and stores its address in text, hence the cast; LocalFree
  // gives it back. Inserts are ignored because no arguments are passed for them.
  FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
  std::string reason = text != nullptr ? utf8(text) : std::string();
  LocalFree(text);
  // "Access is denied.\r\n" becomes "Access is denied".
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' ||
                             reason.back() == '.' || reason.back() == ' ')) {
    reason.pop_back();
  }
  if (reason.empty()) {
    char number[32];
    // An HRESULT reads as hex, as its documentation lists it.
    std::snprintf(number, sizeof number, code > 0xFFFF ? "error 0x%08lX" : "error %lu", code);
    reason = number;
  }
  return reason;
}

std::string last_error_message() {
  return system_message(GetLastError());
}

}  // namespace vortelan::windows
