// The player's menu on its own, over a host that only keeps what it is told: its pages as
// they read on the picture in both languages, and what each key, the pointer and a click do.
#include "host/realtime/player_menu.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "draw/code_page_852.hpp"
#include "host/overlay/drawing.hpp"
#include "host/realtime/key_names.hpp"
#include "support/screen_text.hpp"

namespace vortelan::realtime {
namespace {

using Lines = std::vector<std::string>;

// Stands in for the window's side of the menu. It applies nothing: a choice is stored, a closing,
// quitting or notice is noted down, and the tests read the fields afterwards. Since nothing here
// closes the menu, a test can go on pressing keys after a resume or a close.
class Host final : public MenuHost {
 public:
  const Settings& choices() const override { return settings; }
  // The settings come whole, with the change already made in them, and replace the old ones. The
  // menu reads them back through choices(), so a second press builds on the first: 35 becomes 40,
  // then 50.
  void choose(Choice what, const Settings& chosen) override {
    chosen_.push_back(what);
    settings = chosen;
  }
  void close_menu(bool resume) override { closed.push_back(resume ? "resume" : "close"); }
  void quit() override { quitted = true; }
  const scores::BestScores& best_scores() const override { return scores; }
  // Notices arrive in code page 852, the picture's own character set, and are kept as UTF-8 so
  // that they compare with the literals in the tests.
  void notice(const std::string& line) override { notices.push_back(utf8(line)); }

  static std::string utf8(const std::string& cp852) {
    std::string out;
    for (const char c : cp852) {
      // The cast matters where char is signed: a letter such as Č lies above 127 in code page 852
      // and would otherwise index the table with a negative number.
      out += testing::utf8(code_page_852[static_cast<unsigned char>(c)]);
    }
    return out;
  }

  Settings settings;
  scores::BestScores scores;
  // Holds one element for each call of choose, in order and with repeats, so its size tells how
  // many changes the menu really sent.
  std::vector<Choice> chosen_;
  Lines closed;
  Lines notices;
  bool quitted = false;
};

// The menu's box as it reads on the picture: each row inside its line, 38 columns from the
// second, the picked entry read in black on its white bar; its first row, and nothing above
// or below it.
Lines screen_of(const PlayerMenu& menu) {
  // Starts from a picture filled with one colour, so that a pixel the menu did not paint can be
  // told from the box's black. The checks on the box's extent are made in here, so every test that
  // reads a page through this function makes them too.
  picture::IndexedScreen picture{};
  picture.fill(2);  // whatever the game drew
  menu.draw(picture);
  Lines rows;
  const int top = menu.top_row();
  const auto lines = menu.lines();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int row = top + 1 + static_cast<int>(i);
    // Text is read by the colour of its ink, and the picked line is black on white where the
    // others are white on black. The wrong ink would not find the letters.
    const std::uint8_t ink = lines[i].picked ? overlay::black : overlay::white;
    std::string text = testing::read_picture_text(picture.data(), 8, row * 8, 38, ink);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    rows.push_back(text);
  }
  EXPECT_EQ(picture[static_cast<std::size_t>(top) * 8 * 320], overlay::black) << "the box's top";
  // A box that starts at row 0 has no pixel line above it, and the index would wrap round below
  // zero.
  if (top > 0) {
    EXPECT_EQ(picture[static_cast<std::size_t>(top * 8 - 1) * 320], 2) << "the game above";
  }
  const int bottom = (top + 2 + static_cast<int>(lines.size())) * 8;
  EXPECT_EQ(picture[static_cast<std::size_t>(bottom - 1) * 320], overlay::black) << "its foot";
  if (bottom < 200) {
    EXPECT_EQ(picture[static_cast<std::size_t>(bottom) * 320], 2) << "below";
  }
  return rows;
}

// The rows are given as screen_of returns them: trailing blanks cut, and an entry's leading blank
// kept.
struct Page {
  Language language;
  Lines rows;
};

class SettingsPage : public ::testing::TestWithParam<Page> {};

// The language of the menu's texts comes with the constructor, while the language entry shows the
// host's setting. That setting is left at its default here, which is why both pages read
// SLOVENŠČINA in that row.
TEST_P(SettingsPage, ReadsBackAtItsRows) {
  Host host;
  host.settings.volume = 30;
  PlayerMenu menu(host, overlay::host_texts(GetParam().language));
  menu.open();
  EXPECT_EQ(screen_of(menu), GetParam().rows);
  EXPECT_EQ(menu.top_row(), 3);
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, SettingsPage,
                         ::testing::Values(Page{Language::Slovenian,
                                                {
                                                    "               VORTELAN",
                                                    "",
                                                    " NADALJUJ",
                                                    " GLASNOST                      < 30 >",
                                                    " FILTER ZVOČNIKA                   DA",
                                                    " CELOTEN ZASLON                    NE",
                                                    " SLIKA                          OSTRA",
                                                    " PIKSLI                           4:3",
                                                    " VRSTICE ZASLONA                   NE",
                                                    " JEZIK                    SLOVENŠČINA",
                                                    " TIPKE",
                                                    " NAJBOLJŠI REZULTATI",
                                                    " NAVODILA",
                                                    " KONČAJ",
                                                }},
                                           Page{Language::English,
                                                {
                                                    "               VORTELAN",
                                                    "",
                                                    " RESUME",
                                                    " VOLUME                        < 30 >",
                                                    " SPEAKER FILTER                    ON",
                                                    " FULL SCREEN                      OFF",
                                                    " PICTURE                        SHARP",
                                                    " PIXELS                           4:3",
                                                    " SCANLINES                        OFF",
                                                    " LANGUAGE                 SLOVENŠČINA",
                                                    " KEYS",
                                                    " BEST SCORES",
                                                    " HOW TO PLAY",
                                                    " QUIT",
                                                }}),
                         [](const auto& info) {
                           // The language's code becomes the last part of the test's name, so it
                           // must be different for each page.
                           return std::string(language_code(info.param.language));
                         });

// Which row is picked shows: it is the one read in black on white.
TEST(PlayerMenu, ThePickedEntryIsTheOneInReverse) {
  Host host;
  PlayerMenu menu(host, overlay::host_texts(Language::English));
  menu.open();
  menu.press(MenuKey::up);  // from the first round to the last
  picture::IndexedScreen picture{};
  menu.draw(picture);
  // One edge row, then the title and its blank line, then eleven entries before the last of the
  // twelve: 3 + 1 + 2 + 11 = row 17. The text is read from x = 16, since an entry begins with a
  // blank in the box's first text column at x = 8.
  const int quit_row = menu.top_row() + 1 + 2 + 11;
  EXPECT_EQ(testing::read_picture_text(picture.data(), 16, quit_row * 8, 4, overlay::black),
            "QUIT");
  // RESUME was picked when the menu opened. Reading it in white shows that the bar moved away from
  // it and was not merely drawn a second time.
  EXPECT_EQ(testing::read_picture_text(picture.data(), 16, (quit_row - 11) * 8, 6, overlay::white),
            "RESUME");
}

// One run of the first page: go down to an entry, press the keys, then compare what reached the
// host. Where changes is 0 the choice is not compared with anything, and holds must show that the
// settings stayed as they were.
struct Change {
  const char* what;
  int downs;  // from the first entry
  std::vector<MenuKey> keys;
  Choice choice;
  int changes;
  std::function<bool(const Settings&)> holds;
};

class Changes : public ::testing::TestWithParam<Change> {};

TEST_P(Changes, GoToTheHostAtOnce) {
  const Change& c = GetParam();
  Host host;
  // A value between two tens shows the rounding: the first press goes to the next ten in its
  // direction, 40 or 30, and not to 45 or 25.
  host.settings.volume = 35;  // as a command line may give it
  PlayerMenu menu(host, overlay::host_texts(Language::English));
  menu.open();
  for (int i = 0; i < c.downs; ++i) menu.press(MenuKey::down);
  for (const MenuKey key : c.keys) menu.press(key);
  // Counting the calls catches presses that should send nothing, which the final settings alone
  // would not show.
  EXPECT_EQ(host.chosen_.size(), static_cast<std::size_t>(c.changes));
  for (const Choice choice : host.chosen_) EXPECT_EQ(choice, c.choice);
  EXPECT_TRUE(c.holds(host.settings));
}

// The volume starts at 35 in all of these. Nine presses of right give 40, 50 and so on to 100 in
// seven changes, and the last two send nothing. Six of left give 30, 20, 10 and 0 in four. Nine of
// select also reach 100 with the seventh, then go round to 0 and on to 10, so all nine count. On
// the entries with two values, left, right and select alike switch to the other one.
INSTANTIATE_TEST_SUITE_P(
    Entries, Changes,
    ::testing::Values(Change{"VolumeUpByTens",
                             1,
                             {MenuKey::right, MenuKey::right},
                             Choice::volume,
                             2,
                             [](const Settings& s) { return s.volume == 50; }},
                      Change{"VolumeDownToTheTenBelow",
                             1,
                             {MenuKey::left},
                             Choice::volume,
                             1,
                             [](const Settings& s) { return s.volume == 30; }},
                      Change{"VolumeStopsAtTheLoudest", 1, std::vector<MenuKey>(9, MenuKey::right),
                             Choice::volume, 7, [](const Settings& s) { return s.volume == 100; }},
                      Change{"VolumeStopsAtSilence", 1, std::vector<MenuKey>(6, MenuKey::left),
                             Choice::volume, 4, [](const Settings& s) { return s.volume == 0; }},
                      Change{"EnterTakesTheVolumeRoundFromTheLoudest", 1,
                             std::vector<MenuKey>(9, MenuKey::select), Choice::volume, 9,
                             [](const Settings& s) { return s.volume == 10; }},
                      Change{"TheFilterGoesOff",
                             2,
                             {MenuKey::select},
                             Choice::speaker_filter,
                             1,
                             [](const Settings& s) {
                               return s.speaker_filter == model::SpeakerFilter::off;
                             }},
                      Change{"FullScreen",
                             3,
                             {MenuKey::right},
                             Choice::fullscreen,
                             1,
                             [](const Settings& s) { return s.fullscreen; }},
                      Change{"ThePictureFillsAndIsSharpAgain",
                             4,
                             {MenuKey::left, MenuKey::left},
                             Choice::scaling,
                             2,
                             [](const Settings& s) { return s.scaling == Scaling::sharp; }},
                      Change{"SquarePixels",
                             5,
                             {MenuKey::select},
                             Choice::aspect,
                             1,
                             [](const Settings& s) { return s.square_pixels; }},
                      Change{"Scanlines",
                             6,
                             {MenuKey::right},
                             Choice::scanlines,
                             1,
                             [](const Settings& s) { return s.scanlines; }},
                      Change{"English",
                             7,
                             {MenuKey::select},
                             Choice::language,
                             1,
                             [](const Settings& s) { return s.language == Language::English; }},
                      Change{"UpAndDownChangeNothing",
                             3,
                             {MenuKey::up, MenuKey::down, MenuKey::down},
                             Choice::volume,
                             0,
                             [](const Settings& s) { return s == Settings{.volume = 35}; }}),
    [](const auto& info) { return std::string(info.param.what); });

// Resuming and going back are told to the host as different things. Neither moves the picked
// entry: up still goes from the first entry round to the last, which quits.
TEST(PlayerMenu, ResumeQuitAndEscOnTheFirstPageAreTheHosts) {
  Host host;
  PlayerMenu menu(host, overlay::host_texts(Language::Slovenian));
  menu.open();
  menu.press(MenuKey::select);
  menu.press(MenuKey::back);
  menu.press(MenuKey::up);
  menu.press(MenuKey::select);
  EXPECT_EQ(host.closed, (Lines{"resume", "close"}));
  EXPECT_TRUE(host.quitted);
}

TEST(PlayerMenu, TheLanguageIsSaidToBeForTheNextStart) {
  Host host;
  PlayerMenu menu(host, overlay::host_texts(Language::Slovenian));
  menu.open();
  for (int i = 0; i < 7; ++i) menu.press(MenuKey::down);
  menu.press(MenuKey::right);
  // The notice is still in Slovenian although English has just been chosen: the menu keeps the
  // texts it was made with, and just the entry's value changes at once.
  EXPECT_EQ(host.notices, Lines{"VELJA OD NASLEDNJEGA ZAGONA"});
  EXPECT_EQ(screen_of(menu)[9], " JEZIK                        ENGLISH");
}

// The page of keys: an entry asks for a key and takes any of the keyboard's, refusing the
// window's own and one that plays another game key, each with a notice; Esc gives up; the
// defaults come back in one entry; Esc goes back to the first page, at the entry of keys.
TEST(PlayerMenu, ThePageOfKeysAsksForAKeyAndRefusesTheWindowsAndATakenOne) {
  Host host;
  PlayerMenu menu(host, overlay::host_texts(Language::English));
  menu.open();
  for (int i = 0; i < 8; ++i) menu.press(MenuKey::down);
  menu.press(MenuKey::select);
  EXPECT_EQ(screen_of(menu),
            (Lines{"                 KEYS", "", " SPACE                          SPACE",
                   " ESC                              ESC", " 1                                  1",
                   " 2                                  2", " DEFAULT KEYS", " BACK"}));
  // The page opens with its first entry picked, so select asks for Space's key straight away.
  menu.press(MenuKey::select);
  ASSERT_TRUE(menu.asking_for_key());
  EXPECT_EQ(screen_of(menu).back(), "SPACE (ESC: CANCEL)");
  // While the menu asks, the keyboard's keys come through key_given as places, not through press.
  // The flag is part of the place and belongs to the arrow here.
  menu.key_given({0x48, true});  // the up arrow
  EXPECT_FALSE(menu.asking_for_key());
  // The map's order is the page's order: Space at 0, Esc at 1, then the two digits.
  EXPECT_EQ(host.settings.keys[0], (KeyPlace{0x48, true}));
  EXPECT_EQ(screen_of(menu)[2], " SPACE                             UP");

  // Three tries on Esc's entry, each begun with its own select: the window's key and the key Space
  // has just taken are refused with a notice, and Esc gives up without one.
  menu.press(MenuKey::down);
  menu.press(MenuKey::select);
  menu.key_given(key_f11);
  menu.press(MenuKey::select);
  menu.key_given({0x48, true});
  menu.press(MenuKey::select);
  menu.key_given({0x01, false});  // Esc: given up
  EXPECT_EQ(host.notices, (Lines{"F11 IS THE WINDOW'S OWN KEY", "UP IS IN USE ALREADY"}));
  EXPECT_EQ(host.settings.keys[1], (KeyPlace{0x01, false}));
  EXPECT_FALSE(menu.asking_for_key());

  menu.press(MenuKey::select);
  // This down is used up by the giving up and does not move the bar. From Esc's entry, the three
  // downs that follow then pass 1 and 2 and land on the default keys; had it moved, they would
  // land on the way back instead.
  menu.press(MenuKey::down);  // anything but a key gives up too
  EXPECT_FALSE(menu.asking_for_key());

  menu.press(MenuKey::down);
  menu.press(MenuKey::down);
  menu.press(MenuKey::down);
  menu.press(MenuKey::select);  // the defaults
  EXPECT_EQ(host.settings.keys, default_key_map());
  EXPECT_EQ(host.notices.back(), "THE DEFAULT KEYS ARE BACK");
  // Two changes in all: Space's new key and the return to the defaults. The refused and the
  // abandoned tries never reached the host.
  EXPECT_EQ(host.chosen_, (std::vector<Choice>{Choice::keys, Choice::keys}));

  menu.press(MenuKey::back);
  EXPECT_EQ(screen_of(menu)[10], " KEYS");  // picked, on the first page again
  // Going back from an inner page stays within the menu; the host hears of it on the first page
  // alone.
  EXPECT_TRUE(host.closed.empty());
}

TEST(PlayerMenu, TheBestScoresOfEachModeWithTheirDays) {
  Host host;
  // The lower score goes in first, so the page's order must come from the scores and not from the
  // order of adding. The other one is the largest that 32 bits hold, whose ten digits fill the
  // column that 1520 is set to the right of.
  host.scores.add(Normal, 1520, {2027, 1, 2});
  host.scores.add(Normal, 4294967295u, {2026, 12, 31});
  PlayerMenu menu(host, overlay::host_texts(Language::Slovenian));
  menu.open();
  for (int i = 0; i < 9; ++i) menu.press(MenuKey::down);
  menu.press(MenuKey::select);
  const Lines normal = screen_of(menu);
  ASSERT_EQ(normal.size(), 17u);
  EXPECT_EQ(normal[0], "         NAJBOLJŠI REZULTATI");
  EXPECT_EQ(normal[2], "NAVADEN NAČIN");
  EXPECT_EQ(normal[4], " 1. 4294967295   2026-12-31");
  EXPECT_EQ(normal[5], " 2.       1520   2027-01-02");
  EXPECT_EQ(normal[6], "");
  EXPECT_EQ(normal[15], " < > DRUGI NAČIN");
  // Right and left turn between the modes. The host has scores for the normal mode alone, so the
  // other page shows its line for an empty list where the first score would be.
  menu.press(MenuKey::right);
  const Lines cancer = screen_of(menu);
  EXPECT_EQ(cancer[2], "RAKAV NAČIN");
  EXPECT_EQ(cancer[4], "ŠE NI REZULTATOV");
  menu.press(MenuKey::left);
  EXPECT_EQ(screen_of(menu)[2], "NAVADEN NAČIN");
}

TEST(PlayerMenu, HowToPlayInTwoPages) {
  Host host;
  PlayerMenu menu(host, overlay::host_texts(Language::English));
  menu.open();
  for (int i = 0; i < 10; ++i) menu.press(MenuKey::down);
  menu.press(MenuKey::select);
  const Lines first = screen_of(menu);
  // With its edge rows the box takes 23 of the picture's 25 rows, the tallest page read in these
  // tests, and it starts at the very top. This is the case for which screen_of leaves out its look
  // above the box.
  ASSERT_EQ(first.size(), 21u);
  EXPECT_EQ(menu.top_row(), 0);
  EXPECT_EQ(first[0], "           HOW TO PLAY 1/2");
  EXPECT_EQ(first[2], "HOLD SPACE AND THE FIGURE SMOKES: THE");
  // The entry picked as the page opens is the one that turns it, so select goes on to the second
  // page and does not leave.
  menu.press(MenuKey::select);  // the other page
  const Lines second = screen_of(menu);
  EXPECT_EQ(second[0], "           HOW TO PLAY 2/2");
  EXPECT_EQ(second[2], "ON A GAME CONTROLLER:");
  menu.press(MenuKey::left);
  EXPECT_EQ(screen_of(menu)[0], "           HOW TO PLAY 1/2");
}

// The pointer picks the entry under it; a click selects it; anywhere else it does nothing.
TEST(PlayerMenu, ThePointerPicksAndAClickSelects) {
  Host host;
  PlayerMenu menu(host, overlay::host_texts(Language::English));
  menu.open();
  // An entry's first pixel line: the edge row, the title and the blank line come before it, so (3
  // + 3) * 8 = 48.
  const int first_entry_y = (menu.top_row() + 3) * 8;
  menu.point({100, first_entry_y + 5 * 8 + 7});  // PIXELS
  EXPECT_EQ(screen_of(menu)[7].substr(0, 7), " PIXELS");
  menu.click({100, first_entry_y + 5 * 8});
  EXPECT_TRUE(host.settings.square_pixels);
  menu.click({100, first_entry_y - 8});  // the title's blank line
  menu.click({4, first_entry_y});        // the box's edge
  menu.click({100, 199});                // below the box
  EXPECT_EQ(host.chosen_, std::vector<Choice>{Choice::aspect});
  // No pointer movement comes before this click, so the click itself must find the entry under it
  // and not select the one picked earlier.
  menu.click({100, first_entry_y + 8 * 8});  // KEYS
  EXPECT_EQ(screen_of(menu)[0], "                 KEYS");
}

}  // namespace
}  // namespace vortelan::realtime
