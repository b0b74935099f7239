#pragma once

#include <string>

namespace vortelan::windows {

// Between the system's UTF-16 and the UTF-8 that the program's messages and options use.
std::string utf8(const std::wstring& text);
std::wstring utf16(const std::string& text);

}  // namespace vortelan::windows
