// The pause, the menu, the notices and the best scores of the program in a window of an X
// server, driven by real key events: what the shared layer decides, shown by SDL's window.
#include <gtest/gtest.h>
#include <signal.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <thread>

#include "host/model/model_pc.hpp"
#include "host/realtime/screen_layout.hpp"
#include "host/scores/scores_text.hpp"
#include "program_window.hpp"
#include "realtime/fake_system.hpp"
#include "support/screen_text.hpp"
#include "test_files.hpp"

namespace vortelan::realtime {
namespace {

using namespace std::chrono_literals;
using testing::centred_text;
using testing::Memory;
using testing::memory_of;
using testing::patience;
using testing::Program;
using testing::read_file;
using testing::saved_picture;
using testing::text_at_row;
using testing::Window;

bool no_window_manager() {
  return std::getenv("VORTELAN_TEST_NO_WINDOW_MANAGER") != nullptr;
}

// The picture the window shows, back at 320 x 200 in colour numbers: each of the game's pixels
// read on a screen row of its block that scanlines leave bright, as the nearest of the colours.
picture::IndexedScreen picture_in(const picture::Image& window, const PictureStyle& style) {
  picture::IndexedScreen out{};
  if (window.width == 0) return out;
  const Layout layout = fit(window.width, window.height, style);
  const bool scanlines = scanlines_shown(style, layout);
  for (int j = 0; j < 200; ++j) {
    int row = layout.row(j);
    if (scanlines && darkened_row(layout, row)) ++row;
    for (int i = 0; i < 320; ++i) {
      const std::uint8_t* p = window.pixels.data() +
                              (static_cast<std::size_t>(row) * window.width + layout.column(i)) * 3;
      int best = 0, nearest = 1 << 30;
      for (int c = 0; c < 4; ++c) {
        const model::Rgb& colour = model::mode5_colours[c];
        const int d =
            std::abs(p[0] - colour.r) + std::abs(p[1] - colour.g) + std::abs(p[2] - colour.b);
        if (d < nearest) nearest = d, best = c;
      }
      out[static_cast<std::size_t>(j) * 320 + i] = static_cast<std::uint8_t>(best);
    }
  }
  return out;
}

// Waits until the window shows what the test waits for; whether it did.
bool shows(const Window& window, const PictureStyle& style,
           const std::function<bool(const picture::IndexedScreen&)>& wanted) {
  const auto until = std::chrono::steady_clock::now() + patience;
  while (std::chrono::steady_clock::now() < until) {
    if (wanted(picture_in(window.picture(), style))) return true;
    std::this_thread::sleep_for(50ms);
  }
  return false;
}

// The text of a row inside the menu's box, in white or, picked, in black.
std::function<bool(const picture::IndexedScreen&)> box_row(int row, const std::string& text,
                                                           bool picked = false) {
  return [=](const picture::IndexedScreen& p) {
    return text_at_row(p, row, 1, 38, picked ? 0 : 3) == text;
  };
}

int number_at(const Memory& m, int x) {
  return std::atoi(testing::read_text(m.data(), x, 0, 10).c_str());
}
int score_of(const Memory& m) {
  return number_at(m, 64);
}
int countdown_of(const Memory& m) {
  return number_at(m, 231);
}

Memory shot(const std::string& folder, const std::string& name) {
  return memory_of(testing::read_png_rgb(saved_picture(folder, name)));
}

// From the question to a game of the mode's key.
void start_game(Window& window, const std::string& space_key, const std::string& mode_key) {
  ASSERT_FALSE(window.screenshot_when(centred_text(96, "ŽELITE ZVOK?", 12)).empty());
  window.key("1");
  ASSERT_FALSE(window.screenshot_when(centred_text(136, "PRITISNITE PRESLEDNICO...", 25)).empty());
  window.key(space_key);
  ASSERT_FALSE(
      window.screenshot_when(centred_text(100, "PRITISNITE 1 ZA NAVADEN NAČIN", 29)).empty());
  window.key(mode_key);
  ASSERT_FALSE(window
                   .screenshot_when([](const Memory& m) {
                     return testing::read_text(m.data(), 0, 0, 6) == "TOČKE:";
                   })
                   .empty());
}

// P pauses the game against the countdown: it stands, silent, with "PREMOR" over the picture,
// the menu opened and closed over it, until P again; Pause does the same. The recording, with
// the pauses and the menu in it, replays headless to the same screens.
TEST(Menu, PStandsTheCountdownSilentAndTheRecordingReplays) {
  const testing::TempDir scratch("pause");
  const std::string folder = scratch.path();
  Program program(
      folder,
      {"--scale", "2", "--volume", "100", "--speaker-filter", "off", "--record", "session.txt"},
      {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + folder + "/audio.raw"});
  ASSERT_TRUE(program.started());
  Window window(program, folder);
  ASSERT_TRUE(window.found()) << program.errors();
  start_game(window, "space", "2");
  const PictureStyle style;
  const std::string counting =
      window.screenshot_when([](const Memory& m) { return countdown_of(m) > 0; });
  ASSERT_FALSE(counting.empty());

  window.key("p");
  EXPECT_TRUE(window.titled("VORTELAN (paused)"));
  const std::string paused = window.screenshot();
  EXPECT_TRUE(
      shows(window, style, [](const auto& p) { return text_at_row(p, 12, 17, 6) == "PREMOR"; }));
  const std::string audio = folder + "/audio.raw";
  std::this_thread::sleep_for(500ms);
  const std::uintmax_t paused_from = std::filesystem::file_size(audio);
  window.key("F1");
  EXPECT_TRUE(shows(window, style, box_row(4, "VORTELAN")));
  EXPECT_TRUE(shows(window, style, box_row(6, "NADALJUJ", true)));
  window.key("Escape");
  EXPECT_TRUE(
      shows(window, style, [](const auto& p) { return text_at_row(p, 12, 17, 6) == "PREMOR"; }));
  std::this_thread::sleep_for(2000ms);
  const std::uintmax_t paused_to = std::filesystem::file_size(audio);
  EXPECT_EQ(window.title(), "VORTELAN (paused)");
  const std::string still = window.screenshot();
  EXPECT_TRUE(testing::silent_between(audio, paused_from, paused_to)) << "a tone while paused";
  EXPECT_EQ(countdown_of(shot(folder, still)), countdown_of(shot(folder, paused)));
  window.key("p");
  EXPECT_TRUE(window.titled("VORTELAN"));
  window.key("Pause");
  EXPECT_TRUE(window.titled("VORTELAN (paused)"));
  window.key("Pause");
  EXPECT_TRUE(window.titled("VORTELAN"));
  const int stood_at = countdown_of(shot(folder, still));
  const std::string after = window.screenshot_when(
      [&](const Memory& m) { return countdown_of(m) > 0 && countdown_of(m) < stood_at; });
  ASSERT_FALSE(after.empty());

  // The game looks at Esc between its steps, and the countdown's step, with its tone's pause
  // of a tick or two, looks at no key: a tap let go within it is never seen, as on the PC. So
  // Esc is held until the warning shows.
  window.down("Escape");
  const bool warned =
      !window.screenshot_when(centred_text(80, "MINISTER ZA ZDRAVSTVO OPOZARJA:", 31)).empty();
  window.up("Escape");
  ASSERT_TRUE(warned);
  window.key("Escape");
  EXPECT_EQ(program.wait_for_exit(), 0) << program.errors();
  const std::string replay = std::string(VORTELAN_PROGRAM) + " --headless " + folder +
                             "/session.txt --shots " + folder + "/shots";
  ASSERT_EQ(std::system(replay.c_str()), 0);
  for (const std::string& name : {counting, paused, still, after}) {
    EXPECT_EQ(testing::read_png_rgb(folder + "/shots/" + name + ".png").pixels,
              testing::read_png_rgb(saved_picture(folder, name)).pixels)
        << name;
  }
}

// In full screen, where no title bar shows, a screenshot's notice is in the picture.
TEST(Menu, AScreenshotInFullScreenIsToldInThePicture) {
  if (no_window_manager()) GTEST_SKIP() << "Full screen needs a window manager.";
  const testing::TempDir scratch("notice");
  const std::string folder = scratch.path();
  Program program(folder, {"--fullscreen", "--language", "en"}, {"SDL_AUDIODRIVER=dummy"});
  Window window(program, folder);
  ASSERT_TRUE(window.found()) << program.errors();
  ASSERT_TRUE(window.becomes({1280, 1024}));
  const std::string name = window.screenshot();
  ASSERT_FALSE(name.empty());
  const PictureStyle style;
  EXPECT_TRUE(shows(window, style, [&](const auto& p) {
    return text_at_row(p, 23) == "SCREENSHOT SAVED:" && text_at_row(p, 24) == name + ".png";
  }));
  // Gone after its two seconds, and never in the screenshot itself.
  EXPECT_TRUE(shows(window, style, [](const auto& p) { return text_at_row(p, 23).empty(); }));
  EXPECT_TRUE(text_at_row(picture_in(testing::read_png_rgb(saved_picture(folder, name)),
                                     {Aspect::square, Scaling::sharp, false}),
                          23)
                  .empty());
  kill(program.pid(), SIGTERM);
  EXPECT_EQ(program.wait_for_exit(), 0) << program.errors();
}

// Every kind of entry changed in the menu with the arrows and Enter, and Space given to Q: the
// settings file has each at once, the window shows them, and the next start plays with them,
// its menu in the language chosen; Q then plays a puff.
TEST(Menu, ChoicesMadeInTheMenuAreKeptAndTheNextStartHasThem) {
  const testing::TempDir scratch("choices");
  const std::string folder = scratch.path();
  const std::string settings = folder + "/home/.config/vortelan/settings.conf";
  {
    Program program(folder, {"--scale", "2"}, {"SDL_AUDIODRIVER=dummy"});
    Window window(program, folder);
    ASSERT_TRUE(window.found()) << program.errors();
    ASSERT_FALSE(window.screenshot_when(centred_text(96, "ŽELITE ZVOK?", 12)).empty());
    window.key("F1");
    ASSERT_TRUE(shows(window, {}, box_row(4, "VORTELAN")));
    window.key("Down Left");                            // the volume down to 20
    window.key("Down Return Down");                     // the filter off; full screen passed
    window.key("Down Return Down Return");              // the picture filling; square pixels
    window.key("Down Return Down Return Down Return");  // scanlines; English; the keys
    window.key("Return q Escape Escape");               // Space given to Q
    const PictureStyle chosen{Aspect::square, Scaling::fill, true};
    EXPECT_TRUE(
        shows(window, chosen, [](const auto& p) { return text_at_row(p, 12) == "ŽELITE ZVOK?"; }));
    // Every other screen row darkened: a white pixel of the question's letters above grey.
    const picture::Image shown = window.picture();
    const Layout layout = fit(shown.width, shown.height, chosen);
    int lines = 0;
    for (int y = layout.y; y + 1 < layout.y + layout.height; y += 2) {
      for (int x = layout.x; x < layout.x + layout.width; ++x) {
        const std::uint8_t* bright =
            shown.pixels.data() + (static_cast<std::size_t>(y) * shown.width + x) * 3;
        const std::uint8_t* dark = bright + static_cast<std::size_t>(shown.width) * 3;
        if (bright[0] == 255 && bright[1] == 255 && dark[0] == 128 && dark[1] == 128) ++lines;
      }
    }
    EXPECT_GT(lines, 100) << "no scanlines";
    kill(program.pid(), SIGTERM);
    EXPECT_EQ(program.wait_for_exit(), 0) << program.errors();
    EXPECT_EQ(program.errors(), "");
  }
  const std::string kept = read_file(settings);
  for (const char* line : {"\nscale = 0\n", "\nvolume = 20\n", "\nspeaker-filter = off\n",
                           "\npicture = fill\n", "\nsquare-pixels = yes\n", "\nscanlines = yes\n",
                           "\nlanguage = en\n", "\nkey-space = q\n", "\nfullscreen = no\n"}) {
    EXPECT_NE(kept.find(line), std::string::npos) << line << " in\n" << kept;
  }

  Program program(folder, {}, {"SDL_AUDIODRIVER=dummy"});
  Window window(program, folder);
  ASSERT_TRUE(window.found()) << program.errors();
  EXPECT_TRUE(window.becomes({960, 600}));
  const PictureStyle chosen{Aspect::square, Scaling::fill, true};
  window.key("F1");
  EXPECT_TRUE(shows(window, chosen, box_row(6, "RESUME", true)));
  EXPECT_TRUE(shows(window, chosen, box_row(7, "VOLUME                        < 20 >")));
  window.key("Escape");
  ASSERT_FALSE(window.screenshot_when(centred_text(96, "DO YOU WANT SOUND?", 18)).empty());
  window.key("1");
  ASSERT_FALSE(window.screenshot_when(centred_text(136, "PRESS THE SPACE BAR...", 22)).empty());
  window.key("q");
  ASSERT_FALSE(window.screenshot_when(centred_text(100, "PRESS 1 FOR NORMAL MODE", 23)).empty());
  window.key("1");
  ASSERT_FALSE(window
                   .screenshot_when([](const Memory& m) {
                     return testing::read_text(m.data(), 0, 0, 6) == "SCORE:";
                   })
                   .empty());
  window.hold("q", 1500ms);
  EXPECT_FALSE(window.screenshot_when([](const Memory& m) { return score_of(m) > 0; }).empty());
  kill(program.pid(), SIGTERM);
  EXPECT_EQ(program.wait_for_exit(), 0) << program.errors();
  EXPECT_EQ(read_file(settings), kept);
}

std::string today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return scores::iso_date({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday});
}

// Two games to their deaths, one of each mode: the best-scores file has both, and the menu's
// page of them shows each.
TEST(Menu, TwoFinishedGamesGiveTheBestScoresFileAndItsPage) {
  const testing::TempDir scratch("scores");
  const std::string folder = scratch.path();
  Program program(folder, {"--scale", "2"}, {"SDL_AUDIODRIVER=dummy"});
  Window window(program, folder);
  ASSERT_TRUE(window.found()) << program.errors();
  const auto play_to_death = [&](std::chrono::milliseconds to_die) {
    window.hold("space", 700ms);
    ASSERT_FALSE(window.screenshot_when([](const Memory& m) { return score_of(m) > 0; }).empty());
    window.hold("space", to_die);
    ASSERT_FALSE(
        window.screenshot_when(centred_text(136, "PRITISNITE PRESLEDNICO...", 25)).empty());
  };
  start_game(window, "space", "1");
  play_to_death(4500ms);
  window.key("space");
  ASSERT_FALSE(
      window.screenshot_when(centred_text(100, "PRITISNITE 1 ZA NAVADEN NAČIN", 29)).empty());
  window.key("2");
  ASSERT_FALSE(window
                   .screenshot_when([](const Memory& m) {
                     return testing::read_text(m.data(), 0, 0, 6) == "TOČKE:";
                   })
                   .empty());
  play_to_death(3000ms);

  scores::BestScores kept;
  std::string error;
  ASSERT_TRUE(
      scores::parse_scores(read_file(folder + "/home/.local/share/vortelan/scores"), kept, error))
      << error;
  ASSERT_EQ(kept.of(Normal).size(), 1u);
  ASSERT_EQ(kept.of(Cancer).size(), 1u);
  const auto row = [](const scores::Entry& entry) {
    char text[48];
    std::snprintf(text, sizeof text, "1. %10u   %s", static_cast<unsigned>(entry.score),
                  scores::iso_date(entry.date).c_str());
    return std::string(text);
  };
  EXPECT_EQ(scores::iso_date(kept.of(Normal)[0].date), today());
  window.key("F1");
  window.key("Down Down Down Down Down Down Down Down Down Return");
  EXPECT_TRUE(shows(window, {}, box_row(5, "NAVADEN NAČIN")));
  EXPECT_TRUE(shows(window, {}, box_row(7, row(kept.of(Normal)[0]))));
  window.key("Right");
  EXPECT_TRUE(shows(window, {}, box_row(5, "RAKAV NAČIN")));
  EXPECT_TRUE(shows(window, {}, box_row(7, row(kept.of(Cancer)[0]))));
  kill(program.pid(), SIGTERM);
  EXPECT_EQ(program.wait_for_exit(), 0) << program.errors();
  EXPECT_EQ(program.errors(), "");
}

// A best-scores file that is not one is told once and kept aside under a new name.
TEST(Menu, ADamagedScoresFileIsKeptAside) {
  const testing::TempDir scratch("damaged");
  const std::string folder = scratch.path();
  const std::string data = folder + "/home/.local/share/vortelan";
  std::filesystem::create_directories(data);
  std::ofstream(data + "/scores") << "normal 10 2027-01-02\nnot a score\n";
  Program program(folder, {}, {"SDL_AUDIODRIVER=dummy"});
  Window window(program, folder);
  ASSERT_TRUE(window.found()) << program.errors();
  kill(program.pid(), SIGTERM);
  EXPECT_EQ(program.wait_for_exit(), 0);
  EXPECT_EQ(program.errors(), "vortelan: the best scores in " + data +
                                  "/scores cannot be understood (line 2: not a mode: 'not' "
                                  "(normal or cancer)); the file is kept as " +
                                  data + "/scores.damaged, and new scores are started\n");
  EXPECT_EQ(read_file(data + "/scores.damaged"), "normal 10 2027-01-02\nnot a score\n");
  EXPECT_FALSE(std::filesystem::exists(data + "/scores"));
}

}  // namespace
}  // namespace vortelan::realtime
