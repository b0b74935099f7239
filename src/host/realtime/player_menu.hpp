#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "host/overlay/host_texts.hpp"
#include "host/picture/screen_pixels.hpp"
#include "host/realtime/key_input.hpp"
#include "host/realtime/screen_layout.hpp"
#include "host/realtime/settings.hpp"
#include "host/scores/best_scores.hpp"

namespace vortelan::realtime {

// What a choice in the menu changed.
enum class Choice {
  volume,
  speaker_filter,
  fullscreen,
  scaling,
  aspect,
  scanlines,
  language,
  keys
};

// The window the menu stands over, as the menu sees it.
class MenuHost {
 public:
  // The settings as they stand now; the language is the one of the next start.
  virtual const Settings& choices() const = 0;
  // The player chose: the settings with the change in them.
  virtual void choose(Choice what, const Settings& chosen) = 0;
  // The menu closes, and with Resume the pause ends too.
  virtual void close_menu(bool resume) = 0;
  virtual void quit() = 0;
  virtual const scores::BestScores& best_scores() const = 0;
  // A line for the player for a while, in code page 852.
  virtual void notice(const std::string& line) = 0;

 protected:
  ~MenuHost() = default;
};

// What moves in the menu, from the arrows, Enter and Esc of a keyboard or a pad's d-pad and
// buttons.
enum class MenuKey { up, down, left, right, select, back };

// The player's menu over the picture: its pages (the settings, the game's keys, the best scores,
// how to play), the entry picked on each, and what a key, the pointer or a click does there.
// Every choice goes to the host at once. It draws itself over a picture in the game's font and
// colours, within the picture's top 23 rows: the two below are the notices'.
class PlayerMenu {
 public:
  PlayerMenu(MenuHost& host, const overlay::HostTexts& texts) : host_(host), texts_(texts) {}

  // At its first page, its first entry.
  void open();
  void press(MenuKey key);
  // Whether the menu waits for the key that is to play a game's key; then every key of the
  // keyboard is for it, and Esc gives up.
  bool asking_for_key() const { return asking_.has_value(); }
  void key_given(KeyPlace place);
  // The pointer over the picture picks the entry under it; a click picks and selects it.
  void point(PicturePoint at);
  void click(PicturePoint at);

  void draw(picture::IndexedScreen& picture) const;

  // The page's lines as drawn, for what reads them back: its first row and each line's text.
  struct Line {
    std::string text;
    bool entry = false;  // one the player picks
    bool picked = false;
    // An entry's value, drawn at the right; empty for none.
    std::string value;
  };
  int top_row() const;
  std::vector<Line> lines() const;

 private:
  enum class Page { settings, keys, scores, help };
  enum class Item {
    resume,
    volume,
    speaker_filter,
    fullscreen,
    scaling,
    aspect,
    scanlines,
    language,
    keys_page,
    scores_page,
    help_page,
    quit,
    game_key_space,
    game_key_escape,
    game_key_one,
    game_key_two,
    default_keys,
    other_mode,
    other_page,
    back,
  };

  static std::size_t game_key_of(Item item);
  std::vector<Item> items() const;
  std::string label(Item item) const;
  std::string value(Item item) const;
  // Lines above the entries, and below them, of the page.
  std::vector<std::string> heading() const;
  std::vector<std::string> footing() const;
  void select(Item item);
  void change(Item item, int step);
  void go_to(Page page);
  std::optional<std::size_t> entry_at(PicturePoint at) const;

  MenuHost& host_;
  const overlay::HostTexts& texts_;
  Page page_ = Page::settings;
  std::size_t picked_ = 0;
  std::size_t help_page_ = 0;
  GameMode scores_mode_ = Normal;
  std::optional<std::size_t> asking_;  // the game key whose key is asked for
};

}  // namespace vortelan::realtime
