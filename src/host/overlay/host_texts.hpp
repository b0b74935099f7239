#pragma once

#include <array>
#include <cstddef>

#include "game/texts.hpp"

namespace vortelan::overlay {

// The lines of a page of help: as many as the picture holds below its title and above its
// notices.
inline constexpr std::size_t help_page_lines = 16;
using HelpPage = std::array<const char*, help_page_lines>;

// Every text a host shows over the game's picture, in one language: code page 852 bytes,
// NUL-terminated, each within the picture's 40 columns with room for the values that follow it.
struct HostTexts {
  // The pause.
  const char* paused;

  // The menu's entries, and the values they show.
  const char* menu_title;
  const char* resume;
  const char* volume;
  const char* speaker_filter;
  const char* fullscreen;
  const char* picture;
  const char* sharp;
  const char* fill;
  const char* pixels;
  const char* four_by_three;
  const char* square;
  const char* scanlines;
  const char* language;
  const char* keys;
  const char* best_scores;
  const char* how_to_play;
  const char* quit;
  const char* on;
  const char* off;
  const char* back;
  // The names of the languages, each in itself, by Language.
  std::array<const char*, 2> language_names;

  // The page of keys: the game's keys by index_of(), and what it asks.
  std::array<const char*, 4> game_keys;
  const char* default_keys;
  const char* press_a_key;
  const char* to_cancel;

  // The page of the best scores.
  std::array<const char*, 2> modes;  // by GameMode
  const char* no_scores_yet;
  const char* other_mode;

  // How to play, in two pages.
  std::array<HelpPage, 2> help;
  const char* next_page;

  // Notices: each for a while, over the picture.
  const char* screenshot_saved;
  const char* in_full_screen;
  const char* in_a_window;
  const char* from_the_next_start;
  const char* key_in_use;      // after the key's name
  const char* key_is_windows;  // after the key's name
  const char* default_keys_back;
  const char* pad_connected;
  const char* pad_gone;
};

const HostTexts& host_texts(Language language);

}  // namespace vortelan::overlay
