#pragma once

#include <string>
#include <string_view>

namespace vortelan::text {

// Bytes read from a file as a message can show them: in single quotes, with every byte that is
// not printable ASCII (and the quote and backslash themselves) as \xHH, so that no escape
// sequence reaches the terminal and an invisible culprit shows; cut short with "..." when long.
std::string quoted(std::string_view bytes);

// The most bytes quoted before the cut.
inline constexpr std::size_t max_quoted_length = 40;

}  // namespace vortelan::text
