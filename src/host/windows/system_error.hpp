#pragma once

#include <string>

namespace vortelan::windows {

// What the system says of an error (GetLastError's or an HRESULT), in the system's words as
// UTF-8 ("Access is denied"), without the full stop; the number, when it has no words for it.
std::string system_message(unsigned long code);

// The text of the calling thread's last error.
std::string last_error_message();

}  // namespace vortelan::windows
