#include "host/overlay/host_texts.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "draw/code_page_852.hpp"
#include "support/screen_text.hpp"

namespace vortelan::overlay {
namespace {

std::string shown(const char* text) {
  std::string out;
  for (const char* c = text; *c != '\0'; ++c) {
    out += testing::utf8(code_page_852[static_cast<unsigned char>(*c)]);
  }
  return out;
}

// The longest a text may be: a line of the picture is 40 columns; within the menu's box 38; an
// entry's name shares its line with a value of up to 13 columns ("< 100 >", a key's name) and
// a space; a notice that follows a key's name leaves room for one of up to 15.
constexpr std::size_t picture_line = 40;
constexpr std::size_t box_line = 38;
constexpr std::size_t entry_name = 36 - 13 - 1;
constexpr std::size_t after_key_name = 40 - 15;

struct Limited {
  const char* what;
  const char* text;
  std::size_t most;
};

std::vector<Limited> texts_of(const HostTexts& t) {
  std::vector<Limited> all = {
      {"paused", t.paused, box_line},
      {"menu_title", t.menu_title, box_line},
      {"resume", t.resume, entry_name},
      {"volume", t.volume, entry_name},
      {"speaker_filter", t.speaker_filter, entry_name},
      {"fullscreen", t.fullscreen, entry_name},
      {"picture", t.picture, entry_name},
      {"sharp", t.sharp, 13},
      {"fill", t.fill, 13},
      {"pixels", t.pixels, entry_name},
      {"four_by_three", t.four_by_three, 13},
      {"square", t.square, 13},
      {"scanlines", t.scanlines, entry_name},
      {"language", t.language, entry_name},
      {"keys", t.keys, box_line},
      {"best_scores", t.best_scores, box_line},
      {"how_to_play", t.how_to_play, box_line - 4},  // and the page's number, " 1/2"
      {"quit", t.quit, entry_name},
      {"on", t.on, 13},
      {"off", t.off, 13},
      {"back", t.back, entry_name},
      {"default_keys", t.default_keys, entry_name},
      {"press_a_key", t.press_a_key, box_line},
      {"to_cancel", t.to_cancel, box_line - 11 - 3},  // after a game key's name, in brackets
      {"no_scores_yet", t.no_scores_yet, box_line},
      {"other_mode", t.other_mode, entry_name},
      {"next_page", t.next_page, entry_name},
      {"screenshot_saved", t.screenshot_saved, picture_line},
      {"in_full_screen", t.in_full_screen, picture_line},
      {"in_a_window", t.in_a_window, picture_line},
      {"from_the_next_start", t.from_the_next_start, picture_line},
      {"key_in_use", t.key_in_use, after_key_name},
      {"key_is_windows", t.key_is_windows, after_key_name},
      {"default_keys_back", t.default_keys_back, picture_line},
      {"pad_connected", t.pad_connected, picture_line},
      {"pad_gone", t.pad_gone, picture_line},
  };
  for (const char* name : t.language_names) all.push_back({"language name", name, 13});
  for (const char* name : t.game_keys) all.push_back({"game key", name, entry_name});
  for (const char* mode : t.modes) all.push_back({"mode", mode, box_line});
  for (const HelpPage& page : t.help) {
    for (const char* line : page) all.push_back({"help", line, box_line});
  }
  return all;
}

TEST(HostTexts, EveryTextFitsItsPlaceInBothLanguages) {
  for (const Language language : {Language::Slovenian, Language::English}) {
    for (const Limited& text : texts_of(host_texts(language))) {
      ASSERT_NE(text.text, nullptr) << text.what;
      EXPECT_LE(std::strlen(text.text), text.most)
          << language_code(language) << " " << text.what << ": " << shown(text.text);
    }
  }
}

// The texts are the game's own kind: upper case code page 852, every byte one the font draws
// (no control bytes, nothing lower case), and each language its own.
TEST(HostTexts, AreUpperCaseCodePage852InEachLanguage) {
  const auto sl = texts_of(host_texts(Language::Slovenian));
  const auto en = texts_of(host_texts(Language::English));
  ASSERT_EQ(sl.size(), en.size());
  for (const auto* texts : {&sl, &en}) {
    for (const Limited& text : *texts) {
      for (const char* c = text.text; *c != '\0'; ++c) {
        const auto byte = static_cast<unsigned char>(*c);
        EXPECT_TRUE(byte >= 0x20 && !(byte >= 'a' && byte <= 'z'))
            << text.what << ": " << shown(text.text);
      }
    }
  }
  EXPECT_STREQ(host_texts(Language::Slovenian).paused, "PREMOR");
  EXPECT_STREQ(host_texts(Language::English).paused, "PAUSED");
  EXPECT_STRNE(host_texts(Language::Slovenian).resume, host_texts(Language::English).resume);
}

}  // namespace
}  // namespace vortelan::overlay
