/*
 * Runs a menu of pages: items() lists the entries of the current page, and picked_ is an index
 * into that list for keys, pointer and clicks alike. select() acts on an entry and change() turns
 * a setting, on a copy of the host's settings that goes back through choose(), so the menu keeps
 * no settings itself. lines() puts heading, entries and footing together afresh, and draw() and
 * entry_at() both count rows from top_row(), so a click lands on what is drawn. While asking_
 * holds an index, keys and clicks go to that question first.
 */
#include "host/realtime/player_menu.hpp"

#include <algorithm>
#include <cstdio>

#include "host/overlay/drawing.hpp"
#include "host/realtime/key_names.hpp"
#include "host/scores/scores_text.hpp"

namespace vortelan::realtime {

namespace {

// The rows above the notices' two, which the menu's box stands within.
constexpr int menu_rows = overlay::rows - 2;
// Text stands inside the box's line: from column 1 to column 38, entries from column 2 to 37.
constexpr int text_column = 1;
constexpr int label_column = 2;
// One past the last column of a value: a value of 4 characters starts at column 34 and ends in 37.
constexpr int value_end_column = 38;
constexpr int volume_step = 10;

std::string score_line(std::size_t place, const scores::Entry& entry) {
  char text[48];
  std::snprintf(text, sizeof text, "%2zu. %10u   %s", place, static_cast<unsigned>(entry.score),
                scores::iso_date(entry.date).c_str());
  return text;
}

}  // namespace

// Holds only for the four game_key items: game_key_one is 2 past game_key_space and gives 2.
// Another item would give an index outside the key lists.
std::size_t PlayerMenu::game_key_of(Item item) {
  // The entries of the game's keys are in the order of GameKey.
  return static_cast<std::size_t>(static_cast<int>(item) - static_cast<int>(Item::game_key_space));
}

// The help page and the scores' mode are not set here, since select() sets them on the way into
// their pages.
void PlayerMenu::open() {
  page_ = Page::settings;
  picked_ = 0;
  asking_.reset();
}

// The order here is the order drawn and the one picked_ counts in. Each page has at least one
// entry, which press() needs to index the list and to divide by its size.
std::vector<PlayerMenu::Item> PlayerMenu::items() const {
  switch (page_) {
    case Page::settings:
      return {Item::resume,    Item::volume,      Item::speaker_filter, Item::fullscreen,
              Item::scaling,   Item::aspect,      Item::scanlines,      Item::language,
              Item::keys_page, Item::scores_page, Item::help_page,      Item::quit};
    case Page::keys:
      return {Item::game_key_space, Item::game_key_escape, Item::game_key_one,
              Item::game_key_two,   Item::default_keys,    Item::back};
    case Page::scores:
      return {Item::other_mode, Item::back};
    case Page::help:
      return {Item::other_page, Item::back};
  }
  return {};
}

std::string PlayerMenu::label(Item item) const {
  switch (item) {
    case Item::resume:
      return texts_.resume;
    case Item::volume:
      return texts_.volume;
    case Item::speaker_filter:
      return texts_.speaker_filter;
    case Item::fullscreen:
      return texts_.fullscreen;
    case Item::scaling:
      return texts_.picture;
    case Item::aspect:
      return texts_.pixels;
    case Item::scanlines:
      return texts_.scanlines;
    case Item::language:
      return texts_.language;
    case Item::keys_page:
      return texts_.keys;
    case Item::scores_page:
      return texts_.best_scores;
    case Item::help_page:
      return texts_.how_to_play;
    case Item::quit:
      return texts_.quit;
    case Item::game_key_space:
    case Item::game_key_escape:
    case Item::game_key_one:
    case Item::game_key_two:
      return texts_.game_keys[game_key_of(item)];
    case Item::default_keys:
      return texts_.default_keys;
    case Item::other_mode:
      return texts_.other_mode;
    case Item::other_page:
      return texts_.next_page;
    case Item::back:
      return texts_.back;
  }
  return {};
}

// Read from the host at each call, so a choice shows at the next drawing. Entries that lead
// somewhere or only act have no value and give an empty string.
std::string PlayerMenu::value(Item item) const {
  const Settings& s = host_.choices();
  const auto on_off = [this](bool on) { return std::string(on ? texts_.on : texts_.off); };
  switch (item) {
    case Item::volume:
      return "< " + std::to_string(s.volume) + " >";
    case Item::speaker_filter:
      return on_off(s.speaker_filter == model::SpeakerFilter::on);
    case Item::fullscreen:
      return on_off(s.fullscreen);
    case Item::scaling:
      return s.scaling == Scaling::sharp ? texts_.sharp : texts_.fill;
    case Item::aspect:
      return s.square_pixels ? texts_.square : texts_.four_by_three;
    case Item::scanlines:
      return on_off(s.scanlines);
    case Item::language:
      return texts_.language_names[s.language == Language::English ? 1 : 0];
    case Item::game_key_space:
    case Item::game_key_escape:
    case Item::game_key_one:
    case Item::game_key_two:
      return key_label(s.keys[game_key_of(item)]);
    default:
      return {};
  }
}

// The first line is the title, which draw() centres. The number of lines also tells entry_at()
// where the entries begin, so a line added here moves both together.
std::vector<std::string> PlayerMenu::heading() const {
  switch (page_) {
    case Page::settings:
      return {texts_.menu_title, ""};
    case Page::keys:
      return {texts_.keys, ""};
    case Page::scores: {
      std::vector<std::string> lines{texts_.best_scores, "",
                                     texts_.modes[scores_mode_ == Cancer ? 1 : 0], ""};
      const auto entries = host_.best_scores().of(scores_mode_);
      // Places without a score still take a line, so the page keeps its height and its entries
      // their rows when the mode is switched.
      for (std::size_t i = 0; i < scores::kept_per_mode; ++i) {
        if (i < entries.size()) {
          lines.push_back(score_line(i + 1, entries[i]));
        } else {
          lines.push_back(i == 0 ? texts_.no_scores_yet : "");
        }
      }
      lines.push_back("");
      return lines;
    }
    case Page::help: {
      std::vector<std::string> lines{texts_.how_to_play + std::string(" ") +
                                         std::to_string(help_page_ + 1) + "/" +
                                         std::to_string(texts_.help.size()),
                                     ""};
      for (const char* line : texts_.help[help_page_]) lines.push_back(line);
      lines.push_back("");
      return lines;
    }
  }
  return {};
}

// These three lines are there only while a key is asked for. They make the box taller, so it is
// centred anew and the entries move up meanwhile.
std::vector<std::string> PlayerMenu::footing() const {
  if (page_ != Page::keys || !asking_) return {};
  return {"", texts_.press_a_key,
          std::string(texts_.game_keys[*asking_]) + " (" + texts_.to_cancel + ")"};
}

std::vector<PlayerMenu::Line> PlayerMenu::lines() const {
  std::vector<Line> lines;
  for (std::string& text : heading()) lines.push_back({std::move(text), false, false, {}});
  const std::vector<Item> entries = items();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    lines.push_back({label(entries[i]), true, i == picked_, value(entries[i])});
  }
  for (std::string& text : footing()) lines.push_back({std::move(text), false, false, {}});
  return lines;
}

int PlayerMenu::top_row() const {
  // The 2 are the box's upper and lower lines. The settings page has 2 heading lines and 12
  // entries, so its height is 16 and, of 23 rows, it starts at row (23 - 16) / 2 = 3. A box too
  // tall starts at row 0, not above the picture.
  const int height = static_cast<int>(lines().size()) + 2;
  return std::max(0, (menu_rows - height) / 2);
}

void PlayerMenu::draw(picture::IndexedScreen& picture) const {
  using namespace overlay;
  const std::vector<Line> all = lines();
  const int top = top_row();
  draw_box(picture, 0, top * cell, picture::width, (static_cast<int>(all.size()) + 2) * cell);
  for (std::size_t i = 0; i < all.size(); ++i) {
    const Line& line = all[i];
    // The 1 steps over the box's upper line; entry_at() takes the same 1 off again.
    const int y = (top + 1 + static_cast<int>(i)) * cell;
    if (i == 0) {
      draw_text_centred(picture, y, line.text, white);
      continue;
    }
    if (!line.entry) {
      draw_text(picture, text_column * cell, y, line.text, white);
      continue;
    }
    const std::uint8_t ink = line.picked ? black : white;
    // The bar goes down before the text, which it would otherwise cover.
    if (line.picked) fill(picture, text_column * cell, y, (columns - 2) * cell, cell, white);
    draw_text(picture, label_column * cell, y, line.text, ink);
    draw_text(picture, (value_end_column - static_cast<int>(line.value.size())) * cell, y,
              line.value, ink);
  }
}

void PlayerMenu::go_to(Page page) {
  page_ = page;
  picked_ = 0;
  asking_.reset();
}

// An open question takes the key whole: it is cancelled and the pick stays where it was.
void PlayerMenu::press(MenuKey key) {
  if (asking_) {
    // Only a key of the keyboard answers; anything else gives up.
    asking_.reset();
    return;
  }
  const std::vector<Item> entries = items();
  const Item item = entries[picked_];
  switch (key) {
    case MenuKey::up:
      // The size is added before the 1 is taken off, so the unsigned index never goes below 0:
      // from 0 of 12 entries, (0 + 12 - 1) % 12 is 11, the last.
      picked_ = (picked_ + entries.size() - 1) % entries.size();
      break;
    case MenuKey::down:
      picked_ = (picked_ + 1) % entries.size();
      break;
    case MenuKey::left:
      // The scores and help pages turn with left and right whichever entry is picked, as their
      // first entry is the one that turns them.
      change(page_ == Page::settings || page_ == Page::keys ? item : entries.front(), -1);
      break;
    case MenuKey::right:
      change(page_ == Page::settings || page_ == Page::keys ? item : entries.front(), 1);
      break;
    case MenuKey::select:
      select(item);
      break;
    case MenuKey::back:
      if (page_ == Page::settings) {
        host_.close_menu(false);
      } else {
        const Page from = page_;
        go_to(Page::settings);
        const std::vector<Item> first = items();
        const Item link = from == Page::keys     ? Item::keys_page
                          : from == Page::scores ? Item::scores_page
                                                 : Item::help_page;
        // Going back picks the entry that led to the page, in place of the first one that go_to()
        // picked. The settings page lists all three links, so the search finds one.
        picked_ =
            static_cast<std::size_t>(std::find(first.begin(), first.end(), link) - first.begin());
      }
      break;
  }
}

void PlayerMenu::select(Item item) {
  switch (item) {
    case Item::resume:
      host_.close_menu(true);
      return;
    case Item::quit:
      host_.quit();
      return;
    case Item::keys_page:
      go_to(Page::keys);
      return;
    case Item::scores_page:
      scores_mode_ = Normal;
      go_to(Page::scores);
      return;
    case Item::help_page:
      help_page_ = 0;
      go_to(Page::help);
      return;
    case Item::back:
      // Goes the same way as the back key, so both end on the same entry.
      press(MenuKey::back);
      return;
    case Item::game_key_space:
    case Item::game_key_escape:
    case Item::game_key_one:
    case Item::game_key_two:
      // Only opens the question; the key itself comes later through key_given().
      asking_ = game_key_of(item);
      return;
    case Item::default_keys: {
      Settings chosen = host_.choices();
      // The host hears of a choice only when the keys differ, but the player gets the notice
      // either way.
      if (chosen.keys != default_key_map()) {
        chosen.keys = default_key_map();
        host_.choose(Choice::keys, chosen);
      }
      host_.notice(texts_.default_keys_back);
      return;
    }
    case Item::volume:
      // Enter goes round: up in steps to the loudest, then from silence again.
      change(item, host_.choices().volume >= 100 ? -100 : 1);
      return;
    default:
      change(item, 1);
      return;
  }
}

// The step matters only to the volume and the help pages. The other entries have two states, so
// left and right do the same to them, and entries with nothing to change fall through to the
// default.
void PlayerMenu::change(Item item, int step) {
  Settings chosen = host_.choices();
  switch (item) {
    case Item::volume: {
      const int v = chosen.volume;
      // The next step of ten up or down, from wherever the command line left it.
      const int next = step == -100 ? 0
                       : step > 0   ? (v / volume_step + 1) * volume_step
                                    : ((v + volume_step - 1) / volume_step - 1) * volume_step;
      // At the ends the sum leaves the range, to 110 or -10, and is cut back. The volume is then
      // unchanged and the host is not called.
      chosen.volume = std::clamp(next, 0, 100);
      if (chosen.volume != v) host_.choose(Choice::volume, chosen);
      return;
    }
    case Item::speaker_filter:
      chosen.speaker_filter = chosen.speaker_filter == model::SpeakerFilter::on
                                  ? model::SpeakerFilter::off
                                  : model::SpeakerFilter::on;
      host_.choose(Choice::speaker_filter, chosen);
      return;
    case Item::fullscreen:
      chosen.fullscreen = !chosen.fullscreen;
      host_.choose(Choice::fullscreen, chosen);
      return;
    case Item::scaling:
      chosen.scaling = chosen.scaling == Scaling::sharp ? Scaling::fill : Scaling::sharp;
      host_.choose(Choice::scaling, chosen);
      return;
    case Item::aspect:
      chosen.square_pixels = !chosen.square_pixels;
      host_.choose(Choice::aspect, chosen);
      return;
    case Item::scanlines:
      chosen.scanlines = !chosen.scanlines;
      host_.choose(Choice::scanlines, chosen);
      return;
    case Item::language:
      chosen.language =
          chosen.language == Language::English ? Language::Slovenian : Language::English;
      host_.choose(Choice::language, chosen);
      host_.notice(texts_.from_the_next_start);
      return;
    case Item::other_mode:
      scores_mode_ = scores_mode_ == Normal ? Cancer : Normal;
      return;
    case Item::other_page:
      // Going back adds the size less 1, so the unsigned sum stays positive: with 3 pages, back
      // from page 0 is (0 + 3 + 2) % 3 = 2.
      help_page_ = (help_page_ + texts_.help.size() +
                    static_cast<std::size_t>(step > 0 ? 1 : texts_.help.size() - 1)) %
                   texts_.help.size();
      return;
    default:
      return;
  }
}

void PlayerMenu::key_given(KeyPlace place) {
  if (!asking_) return;
  const std::size_t index = *asking_;
  // Esc is looked at before the other tests, so it always cancels and cannot be given to a game's
  // key here.
  if (place == KeyPlace{0x01, false}) {
    asking_.reset();
    return;
  }
  if (!key_name(place)) return;  // no key this program can name: asked on
  // From here the question is over, even when the key is refused below: the player has to select
  // the entry again to try another.
  asking_.reset();
  Settings chosen = host_.choices();
  // This has to come before the search for a key in use, which would find the key in its own entry
  // and refuse it.
  if (chosen.keys[index] == place) return;
  if (window_key(place)) {
    host_.notice(key_label(place) + texts_.key_is_windows);
    return;
  }
  if (std::find(chosen.keys.begin(), chosen.keys.end(), place) != chosen.keys.end()) {
    host_.notice(key_label(place) + texts_.key_in_use);
    return;
  }
  chosen.keys[index] = place;
  host_.choose(Choice::keys, chosen);
}

// Undoes the layout of draw(). On the settings page, with top row 3 and 2 heading lines, a point
// in row 6 gives 6 - 3 - 1 = 2, the first entry, index 0.
std::optional<std::size_t> PlayerMenu::entry_at(PicturePoint at) const {
  const int row = at.y / overlay::cell - top_row() - 1;
  const std::size_t first = heading().size();
  // The row is compared while still signed, as a point above the box makes it negative and the
  // cast below would turn that into a huge index. The outermost column on each side belongs to the
  // box's line.
  if (row < static_cast<int>(first) || at.x < overlay::cell ||
      at.x >= picture::width - overlay::cell) {
    return std::nullopt;
  }
  const auto index = static_cast<std::size_t>(row) - first;
  // Rows past the entries are the footing, the box's lower line or the picture under it.
  if (index >= items().size()) return std::nullopt;
  return index;
}

void PlayerMenu::point(PicturePoint at) {
  if (asking_) return;
  // Away from the entries the pick stays, so the arrows go on from the last one.
  if (const auto entry = entry_at(at)) picked_ = *entry;
}

void PlayerMenu::click(PicturePoint at) {
  // A click during the question only cancels it, even when it falls on an entry.
  if (asking_) {
    asking_.reset();
    return;
  }
  const auto entry = entry_at(at);
  if (!entry) return;
  // Set before select(), which may change page and pick that page's first entry.
  picked_ = *entry;
  select(items()[picked_]);
}

}  // namespace vortelan::realtime
