#include "host/web/page_storage.hpp"

#include <emscripten.h>

#include <algorithm>
#include <cstddef>
#include <sstream>

// The page's localStorage, each call guarded: a browser may have it off, or throw on any use.
// 1 there, 0 not there, -1 it could not be asked.
EM_JS(int, vortelan_storage_state, (const char* key), {
  try {
    return window.localStorage.getItem(UTF8ToString(key)) == null ? 0 : 1;
  } catch (error) {
    return -1;
  }
});
// Storage that is off, or refuses every read, is no place for the scores: no warning, as for
// the settings.
EM_JS(int, vortelan_storage_usable, (const char* key), {
  try {
    window.localStorage.getItem(UTF8ToString(key));
    return 1;
  } catch (error) {
    return 0;
  }
});
// The entry's text into the buffer, as UTF-8 with its NUL; gives its length in bytes without
// the NUL (the buffer too small, it holds only the start).
EM_JS(int, vortelan_storage_read, (const char* key, char* buffer, int size), {
  try {
    const text = window.localStorage.getItem(UTF8ToString(key)) || "";
    stringToUTF8(text, buffer, size);
    return lengthBytesUTF8(text);
  } catch (error) {
    return -1;
  }
});
EM_JS(int, vortelan_storage_write, (const char* key, const char* text), {
  try {
    window.localStorage.setItem(UTF8ToString(key), UTF8ToString(text));
    return 1;
  } catch (error) {
    return 0;
  }
});
EM_JS(int, vortelan_storage_move, (const char* from, const char* to), {
  try {
    const storage = window.localStorage;
    const text = storage.getItem(UTF8ToString(from));
    if (text == null) return 0;
    storage.setItem(UTF8ToString(to), text);
    storage.removeItem(UTF8ToString(from));
    return 1;
  } catch (error) {
    return 0;
  }
});
EM_JS(void, vortelan_console_warn, (const char* line), { console.warn(UTF8ToString(line)); });

namespace vortelan::web {

std::string PageStorage::scores_path() {
  constexpr const char* entry = "vortelan.scores";
  return vortelan_storage_usable(entry) != 0 ? entry : "";
}

scores::ScoresRead PageStorage::read_scores(const std::string& path) {
  using Outcome = scores::ScoresRead::Outcome;
  const int state = vortelan_storage_state(path.c_str());
  if (state < 0) return {Outcome::unreadable, "the page's storage refused it"};
  if (state == 0) return {Outcome::missing, {}};
  // More than the largest file need not be read: that much tells that it is too large.
  std::string text(scores::largest_scores_file + 2, '\0');
  const int length =
      vortelan_storage_read(path.c_str(), text.data(), static_cast<int>(text.size()));
  if (length < 0) return {Outcome::unreadable, "the page's storage refused it"};
  text.resize(std::min(static_cast<std::size_t>(length), text.size() - 1));
  return {Outcome::read, std::move(text)};
}

bool PageStorage::write_scores(const std::string& path, std::string_view text, std::string& error) {
  if (vortelan_storage_write(path.c_str(), std::string(text).c_str()) != 0) return true;
  error = "the page's storage took no best scores (full, or off)";
  return false;
}

bool PageStorage::rename_file(const std::string& from, const std::string& to, std::string& error) {
  if (vortelan_storage_move(from.c_str(), to.c_str()) != 0) return true;
  error = "the page's storage took no copy";
  return false;
}

bool PageStorage::exists(const std::string& path) {
  return vortelan_storage_state(path.c_str()) != 0;
}

void warn_on_console(const std::string& text) {
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty()) vortelan_console_warn(line.c_str());
  }
}

}  // namespace vortelan::web
