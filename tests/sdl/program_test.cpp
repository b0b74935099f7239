// The program itself in a window of an X server, driven by real key events: the game from its
// sound question to its health warning, its screenshots against the picture in the window and
// against a headless replay of the recording, and its sound from SDL's disk audio driver.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <limits>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/model/model_pc.hpp"
#include "host/model/virtual_pc.hpp"
#include "host/realtime/screen_layout.hpp"
#include "machine/graphics.hpp"
#include "program_window.hpp"
#include "support/screen_text.hpp"
#include "support/test_pc.hpp"
#include "test_files.hpp"

namespace vortelan::realtime {
namespace {

using namespace std::chrono_literals;
using picture::Image;
using Memory = std::array<std::uint8_t, 0x4000>;
using testing::centred_text;
using testing::memory_of;
using testing::patience;
using testing::Program;
using testing::read_file;
using testing::run;
using testing::saved_picture;
using testing::silent_between;
using testing::Window;

// The screen of the sound question, as the core draws it.
Memory question_screen() {
  class ShotPc final : public model::VirtualPc {
   public:
    Memory shot{};

   protected:
    void take_shot(const std::string&) override { std::memcpy(shot.data(), screen(), shot.size()); }
  } pc;
  pc.add({testing::ms(100), model::TimedCommand::Kind::shot, 0, "question"});
  pc.end_at(testing::ms(200));
  pc.run();
  return pc.shot;
}

// The window's pixels that are not as they should be: every game pixel of the screenshot a
// solid block where the layout puts it, and black around it.
int unsharp_pixels(const Image& window, const Image& screen, Aspect aspect) {
  const Layout layout = fit(window.width, window.height, aspect);
  int wrong = 0;
  for (int y = 0; y < window.height; ++y) {
    for (int x = 0; x < window.width; ++x) {
      const std::uint8_t* shown = window.pixels.data() + (y * window.width + x) * 3;
      std::array<std::uint8_t, 3> want{0, 0, 0};
      if (x >= layout.x && x < layout.x + layout.width && y >= layout.y &&
          y < layout.y + layout.height) {
        int i = 0, j = 0;
        while (layout.column(i + 1) <= x) ++i;
        while (layout.row(j + 1) <= y) ++j;
        const std::uint8_t* p = screen.pixels.data() + (j * screen_width + i) * 3;
        want = {p[0], p[1], p[2]};
      }
      if (shown[0] != want[0] || shown[1] != want[1] || shown[2] != want[2]) ++wrong;
    }
  }
  return wrong;
}

// The window shows the screenshot sharp, once it has drawn itself after a change of size.
void expect_shown_sharp(const Window& window, const Image& screen, Aspect aspect) {
  const auto until = std::chrono::steady_clock::now() + patience;
  Image shown = window.picture();
  ASSERT_GT(shown.width, 0) << "no picture of the window: is ImageMagick's import installed?";
  while (unsharp_pixels(shown, screen, aspect) != 0 && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(100ms);
    shown = window.picture();
  }
  EXPECT_EQ(unsharp_pixels(shown, screen, aspect), 0)
      << "of " << shown.width << "x" << shown.height << " window pixels";
}

// Where the raw 16-bit mono audio holds a steady tone: its start, length and pitch, from the
// rising zero crossings.
struct Tone {
  double start_s, length_s, hz;
};

std::vector<Tone> tones_in(const std::string& raw_path) {
  const std::string bytes = read_file(raw_path);
  std::vector<std::int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  std::vector<std::size_t> rising;
  int side = 0;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    if (side <= 0 && samples[i] > 2000) {
      rising.push_back(i);
      side = 1;
    } else if (side >= 0 && samples[i] < -2000) {
      side = -1;
    }
  }
  // Runs of periods within a sample of the run's mean period: a period's length in whole
  // samples wavers by one about the true one.
  std::vector<Tone> tones;
  std::size_t first = 0;
  double total = 0;
  for (std::size_t i = 0; i < rising.size(); ++i) {
    const bool last = i + 1 == rising.size();
    const double period = last ? 0 : static_cast<double>(rising[i + 1] - rising[i]);
    const double periods = static_cast<double>(i - first);
    if (!last && (periods == 0 || std::abs(period - total / periods) <= 1.0)) {
      total += period;
      continue;
    }
    if (periods >= 3) {
      tones.push_back({rising[first] / 48'000.0, total / 48'000.0, 48'000.0 * periods / total});
    }
    first = i;
    total = last ? 0 : period;
  }
  return tones;
}

// The speaker's changes as the program stamped them.
struct Change {
  std::uint64_t game_ns;
  std::uint32_t divisor;
};

std::vector<Change> speaker_changes(const std::string& timing_log) {
  std::vector<Change> changes;
  std::istringstream lines(read_file(timing_log));
  std::string event;
  std::uint64_t monotonic = 0;
  while (lines >> event) {
    if (event == "speaker") {
      Change change{};
      lines >> monotonic >> change.game_ns >> change.divisor;
      changes.push_back(change);
    }
    lines.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
  }
  return changes;
}

double speaker_hz(int frequency) {
  return 1'193'180.0 / (1'193'180 / frequency);
}

// A tone found between rising zero crossings may lose up to a period at either end, or gain
// the period across the change from the tone before. On a loaded machine the audio thread's
// map from game time to samples may also move by a few milliseconds between a tone's start and
// its end (the exact lengths are checked against simulated devices in the unit tests), so a
// few milliseconds more are allowed: far less than the tick by which a wrong length would be off.
void expect_length(const Tone& tone, double seconds, double hz) {
  constexpr double device_clock_drift_s = 0.005;
  EXPECT_LE(tone.length_s, seconds + 1 / hz + device_clock_drift_s) << hz << " Hz";
  EXPECT_GE(tone.length_s, seconds - 2 / hz - device_clock_drift_s) << hz << " Hz";
}

class WithoutADisplay : public ::testing::TestWithParam<const char*> {};

// No display named, or one named that does not answer (SDL would draw off screen instead).
TEST_P(WithoutADisplay, SaysSoAndHowToRunHeadless) {
  const testing::TempDir scratch("no-display");
  const std::string folder = scratch.path();
  Program program(folder, {}, {GetParam(), "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
  ASSERT_TRUE(program.started());
  EXPECT_EQ(program.wait_for_exit(), 1);
  // Two lines, and none from the libraries that SDL tried.
  EXPECT_TRUE(std::regex_match(
      program.errors(), std::regex("vortelan: no display to open a window on \\([^\n]+\\)\\.\n"
                                   "To run without a window, give a script: vortelan "
                                   "--headless SCRIPT\n")))
      << program.errors();
}

INSTANTIATE_TEST_SUITE_P(Program, WithoutADisplay, ::testing::Values("DISPLAY", "DISPLAY=:4711"));

TEST(Program, ASessionFromTheQuestionToTheWarningReplaysHeadlessToTheSameScreens) {
  const testing::TempDir scratch("session");
  const std::string folder = scratch.path();
  Program program(
      folder,
      {"--scale", "2", "--volume", "100", "--speaker-filter", "off", "--record", "session.txt"},
      {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + folder + "/audio.raw",
       "VORTELAN_TIMING_LOG=" + folder + "/timing.log"});
  ASSERT_TRUE(program.started());
  Window window(program, folder);
  ASSERT_TRUE(window.found()) << program.errors();
  EXPECT_EQ(window.size(), (std::pair{640, 480}));

  // The question, as the core draws it, in the screenshot and in the window.
  const std::string question = window.screenshot();
  ASSERT_FALSE(question.empty()) << program.errors();
  // In the pictures folder, with the whole path printed and a notice in the title for a while.
  EXPECT_NE(program.output().find("screenshot saved in " + saved_picture(folder, question) + "\n"),
            std::string::npos)
      << program.output();
  EXPECT_TRUE(window.titled("VORTELAN: screenshot saved"));
  EXPECT_TRUE(window.titled("VORTELAN"));
  const Image question_image = testing::read_png_rgb(saved_picture(folder, question));
  EXPECT_EQ(memory_of(question_image), question_screen());
  EXPECT_EQ(testing::read_centred_text(memory_of(question_image).data(), 96, 12), "ŽELITE ZVOK?");
  expect_shown_sharp(window, question_image, Aspect::four_by_three);

  // Full screen and back, the same picture at another scale. Without a window manager an X
  // server leaves the window as it is.
  if (std::getenv("VORTELAN_TEST_NO_WINDOW_MANAGER") == nullptr) {
    window.key("F11");
    EXPECT_TRUE(window.becomes({1280, 1024}));
    expect_shown_sharp(window, question_image, Aspect::four_by_three);
    window.key("alt+Return");
    EXPECT_TRUE(window.becomes({640, 480}));
    expect_shown_sharp(window, question_image, Aspect::four_by_three);
  } else {
    std::cout << "Full screen is not checked: the X server has no window manager.\n";
  }

  // Sound on; the title, then the menu, then the normal game.
  window.key("1");
  ASSERT_FALSE(window.screenshot_when(centred_text(136, "PRITISNITE PRESLEDNICO...", 25)).empty());
  window.key("space");
  ASSERT_FALSE(
      window.screenshot_when(centred_text(100, "PRITISNITE 1 ZA NAVADEN NAČIN", 29)).empty());
  // The keypad's 2 is not the 2 that would choose the game against the countdown.
  window.key("KP_2 1");
  const std::string play = window.screenshot_when(
      [](const Memory& m) { return testing::read_text(m.data(), 0, 0, 6) == "TOČKE:"; });
  ASSERT_FALSE(play.empty());

  // A puff, and the score it banks, shown once the smoke has gone.
  window.hold("space", 1500ms);
  const auto score_of = [](const Memory& m) {
    return std::atoi(testing::read_text(m.data(), 64, 0, 10).c_str());
  };
  const std::string scored =
      window.screenshot_when([&](const Memory& m) { return score_of(m) > 0; });
  ASSERT_FALSE(scored.empty());
  const Memory scored_screen = memory_of(testing::read_png_rgb(saved_picture(folder, scored)));
  EXPECT_EQ(testing::read_text(scored_screen.data(), 231, 0, 10), std::string(10, ' '))
      << "a countdown: the keypad chose the mode";

  // Esc, the warning, a fresh Esc: the end.
  window.key("Escape");
  ASSERT_FALSE(
      window.screenshot_when(centred_text(80, "MINISTER ZA ZDRAVSTVO OPOZARJA:", 31)).empty());
  window.key("Escape");
  EXPECT_EQ(program.wait_for_exit(), 0) << program.errors();
  EXPECT_EQ(program.errors(), "");

  // The recording holds the game's keys only, none of the window's.
  const std::string session = read_file(folder + "/session.txt");
  std::istringstream lines(session);
  std::string line;
  int commands = 0;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] == '#') continue;
    ++commands;
    EXPECT_TRUE(std::regex_match(
        line, std::regex(R"(\d+\.\d{3} ((down|up) (space|esc|1|2)|shot \S+|end))")))
        << line;
  }
  EXPECT_GT(commands, 10);
  EXPECT_TRUE(session.ends_with(" end\n"));

  // Replayed without a window, every screenshot comes out the same.
  // None of the screenshots went to the current folder.
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    EXPECT_FALSE(entry.path().filename().string().starts_with("vortelan-")) << entry.path();
  }

  // Replayed without a window by the command its header gives, every screenshot comes out
  // the same, in the folder that the command names.
  std::smatch said;
  ASSERT_TRUE(std::regex_search(session, said, std::regex("Replay it with:\n#   ([^\n]*)\n")));
  const std::string command = said[1];
  EXPECT_EQ(command,
            "vortelan --headless " + folder + "/session.txt --shots " + folder + "/session-shots");
  const std::string program_folder = std::filesystem::path(VORTELAN_PROGRAM).parent_path();
  ASSERT_EQ(std::system(("PATH='" + program_folder + "':\"$PATH\" " + command).c_str()), 0);
  std::istringstream shots(session);
  int compared = 0;
  while (std::getline(shots, line)) {
    std::smatch match;
    if (!std::regex_search(line, match, std::regex(R"( shot (\S+)$)"))) continue;
    const Image desktop = testing::read_png_rgb(saved_picture(folder, match[1].str()));
    const Image headless =
        testing::read_png_rgb(folder + "/session-shots/" + match[1].str() + ".png");
    ASSERT_EQ(desktop.width, 320) << match[1];
    EXPECT_TRUE(desktop.pixels == headless.pixels) << match[1] << " differs from the replay";
    ++compared;
  }
  EXPECT_GE(compared, 6);

  // The tones came out of the device at their pitches, and as long as the game held each:
  // the title's five steps, then the jingle's last tone held through its pause.
  const std::vector<Tone> tones = tones_in(folder + "/audio.raw");
  const std::vector<Change> changes = speaker_changes(folder + "/timing.log");
  std::size_t at = 0;
  std::vector<int> frequencies;
  for (int step = 5; step >= 1; --step) frequencies.push_back(16 * step + 31);
  frequencies.push_back(450);
  for (const int frequency : frequencies) {
    const double hz = speaker_hz(frequency);
    while (at < tones.size() && std::abs(tones[at].hz - hz) > hz * 0.003) ++at;
    ASSERT_LT(at, tones.size()) << "no tone of " << hz << " Hz";
    const auto change = std::find_if(changes.begin(), changes.end(), [&](const Change& c) {
      return c.divisor == 1'193'180u / frequency;
    });
    ASSERT_TRUE(change != changes.end() && change + 1 != changes.end()) << hz << " Hz";
    expect_length(tones[at], static_cast<double>((change + 1)->game_ns - change->game_ns) / 1e9,
                  hz);
  }
}

// When the game took the screenshot of the name, in ms of its time, from the recording.
double shot_time_ms(const std::string& recording, const std::string& name) {
  std::istringstream lines(read_file(recording));
  std::string line;
  while (std::getline(lines, line)) {
    if (line.ends_with(" shot " + name)) return std::stod(line);
  }
  ADD_FAILURE() << "no shot " << name << " in " << recording;
  return 0;
}

class AwayFromTheWindow : public ::testing::TestWithParam<bool> {};

// Minimised in the middle of a puff: the game stands still, silent, until the window is back,
// the puff let go as it stopped, and the recording across the pause replays the same. With
// --no-pause the game runs on. Its clock is read from the recording, which stamps each
// screenshot in the game's time: whatever the moments around the pause take on a busy
// machine, the three seconds away count for the game only with --no-pause. (The normal game:
// against the countdown, a puff is lost at the countdown's steps, and one too long kills.)
TEST_P(AwayFromTheWindow, TheGameStandsStillUnlessTold) {
  if (std::getenv("VORTELAN_TEST_NO_WINDOW_MANAGER") != nullptr) {
    GTEST_SKIP() << "Minimising a window needs a window manager, and the X server has none.";
  }
  const bool no_pause = GetParam();
  const testing::TempDir scratch("away");
  const std::string folder = scratch.path();
  std::vector<std::string> options{"--scale",          "2",   "--volume", "100",
                                   "--speaker-filter", "off", "--record", "session.txt"};
  if (no_pause) options.push_back("--no-pause");
  Program program(folder, options,
                  {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + folder + "/audio.raw"});
  ASSERT_TRUE(program.started());
  Window window(program, folder);
  ASSERT_TRUE(window.found()) << program.errors();

  // A key pressed before the game takes the keyboard reaches it pressed and let go at once.
  ASSERT_FALSE(window.screenshot_when(centred_text(96, "ŽELITE ZVOK?", 12)).empty());
  window.key("1");
  ASSERT_FALSE(window.screenshot_when(centred_text(136, "PRITISNITE PRESLEDNICO...", 25)).empty());
  window.key("space");
  ASSERT_FALSE(
      window.screenshot_when(centred_text(100, "PRITISNITE 1 ZA NAVADEN NAČIN", 29)).empty());
  window.key("1");
  const std::string started = window.screenshot_when(
      [](const Memory& m) { return testing::read_text(m.data(), 0, 0, 6) == "TOČKE:"; });
  ASSERT_FALSE(started.empty());

  // The screen before the puff, then a puff under way (its gauge rising) as the window goes.
  const auto before_pressed = std::chrono::steady_clock::now();
  const std::string before = window.screenshot();
  ASSERT_FALSE(before.empty());
  const std::string audio = folder + "/audio.raw";
  window.down("space");
  std::this_thread::sleep_for(300ms);
  window.minimise();
  if (!no_pause) {
    EXPECT_TRUE(window.titled("VORTELAN (paused)"));
  }
  // The sound device writes the file as it plays, so its growth meanwhile is what was heard,
  // once what it held when the game stood has gone out.
  std::this_thread::sleep_for(500ms);
  const std::uintmax_t paused_from = std::filesystem::file_size(audio);
  std::this_thread::sleep_for(2500ms);
  const std::uintmax_t paused_to = std::filesystem::file_size(audio);
  EXPECT_EQ(window.title(), no_pause ? "VORTELAN" : "VORTELAN (paused)");
  window.up("space");
  window.activate();
  EXPECT_TRUE(window.titled("VORTELAN"));
  const auto after_pressed = std::chrono::steady_clock::now();
  const std::string after = window.screenshot();
  ASSERT_FALSE(after.empty());
  if (!no_pause) {
    EXPECT_TRUE(silent_between(audio, paused_from, paused_to)) << "a tone sounded while away";
  }
  // The puff that the pause let go of is banked once the smoke has gone; then Esc is heard.
  const std::string banked = window.screenshot_when([](const Memory& m) {
    return std::atoi(testing::read_text(m.data(), 64, 0, 10).c_str()) > 0;
  });
  ASSERT_FALSE(banked.empty());
  window.key("Escape");
  ASSERT_FALSE(
      window.screenshot_when(centred_text(80, "MINISTER ZA ZDRAVSTVO OPOZARJA:", 31)).empty());
  window.key("Escape");
  EXPECT_EQ(program.wait_for_exit(), 0) << program.errors();

  // Of the time between the two screenshots, the three seconds away stood still for the
  // game, or (with --no-pause) counted.
  const double game_ms =
      shot_time_ms(folder + "/session.txt", after) - shot_time_ms(folder + "/session.txt", before);
  const double real_ms =
      std::chrono::duration<double, std::milli>(after_pressed - before_pressed).count();
  if (no_pause) {
    EXPECT_LT(real_ms - game_ms, 1000) << "the game stood for " << real_ms - game_ms << " ms";
  } else {
    EXPECT_GE(real_ms - game_ms, 2500) << "the game ran on for " << game_ms << " ms of " << real_ms;
  }

  // The game could not tell: the replay shows the same screens.
  const std::string replay = std::string(VORTELAN_PROGRAM) + " --headless " + folder +
                             "/session.txt --shots " + folder + "/shots";
  ASSERT_EQ(std::system(replay.c_str()), 0);
  for (const std::string& name : {started, before, after, banked}) {
    EXPECT_EQ(testing::read_png_rgb(folder + "/shots/" + name + ".png").pixels,
              testing::read_png_rgb(saved_picture(folder, name)).pixels)
        << name;
  }
}

INSTANTIATE_TEST_SUITE_P(PauseOrNot, AwayFromTheWindow, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "NoPause" : "Pause"; });

// Full screen chosen in one run comes back in the next; an option of the command line holds
// for its run only; a damaged settings file gives a warning and the defaults; a scale larger
// than the screen is lowered to the largest that fits.
TEST(Program, SettingsOutlastTheRunButTheCommandLineDoesNot) {
  if (std::getenv("VORTELAN_TEST_NO_WINDOW_MANAGER") != nullptr) {
    GTEST_SKIP() << "Full screen needs a window manager, and the X server has none.";
  }
  const testing::TempDir scratch("settings");
  const std::string folder = scratch.path();
  const std::string settings = folder + "/home/.config/vortelan/settings.conf";
  const auto play = [&](std::vector<std::string> options, std::pair<int, int> size,
                        bool toggle_fullscreen, std::pair<int, int> resize = {0, 0}) {
    Program program(folder, options, {"SDL_AUDIODRIVER=dummy"});
    Window window(program, folder);
    EXPECT_TRUE(window.found()) << program.errors();
    if (!window.found()) return std::string();
    EXPECT_TRUE(window.becomes(size));
    if (toggle_fullscreen) {
      window.key("F11");
      if (size != std::pair{1280, 1024}) {
        EXPECT_TRUE(window.becomes({1280, 1024}));
      }
    }
    if (resize.first != 0) {
      std::this_thread::sleep_for(300ms);
      window.resize(resize.first, resize.second);
      EXPECT_TRUE(window.becomes(resize));
    }
    kill(program.pid(), SIGTERM);
    EXPECT_EQ(program.wait_for_exit(), 0) << program.errors();
    return program.errors();
  };

  EXPECT_EQ(play({"--volume", "70", "--scale", "2"}, {640, 480}, true), "");
  const std::string kept = read_file(settings);
  EXPECT_NE(kept.find("\nfullscreen = yes\n"), std::string::npos) << kept;
  EXPECT_NE(kept.find("\nvolume = 30\n"), std::string::npos) << kept;
  EXPECT_NE(kept.find("\nscale = 0\n"), std::string::npos) << kept;

  EXPECT_EQ(play({}, {1280, 1024}, false), "");
  EXPECT_EQ(read_file(settings), kept);

  // Out of full screen and resized: the size is kept, and the next window opens at it.
  EXPECT_EQ(play({}, {1280, 1024}, true, {700, 500}), "");
  const std::string resized = read_file(settings);
  EXPECT_NE(resized.find("\nwindow = 700x500\n"), std::string::npos) << resized;
  EXPECT_NE(resized.find("\nfullscreen = no\n"), std::string::npos) << resized;
  EXPECT_EQ(play({}, {700, 500}, false), "");

  std::ofstream(settings) << "fullscreen = yes\nvolume = loud\n";
  EXPECT_EQ(play({"--scale", "16"}, {1280, 960}, false),
            "vortelan: " + settings +
                ": line 2: volume takes a whole number from 0 to 100; starting with the "
                "defaults, and the file is left as it is\n"
                "vortelan: a scale of 16 does not fit the screen (1280x1024 usable); the window "
                "is at scale 4\n");
  EXPECT_EQ(read_file(settings), "fullscreen = yes\nvolume = loud\n");
}

// A recording that can never be written is refused before anything else, even a display.
TEST(Program, ARecordingIntoAFolderIsRefusedAtOnce) {
  const testing::TempDir scratch("record-folder");
  const std::string folder = scratch.path();
  std::filesystem::create_directories(folder + "/taken");
  Program program(folder, {"--record", "taken"}, {"DISPLAY", "WAYLAND_DISPLAY"});
  ASSERT_TRUE(program.started());
  EXPECT_EQ(program.wait_for_exit(), 1);
  EXPECT_EQ(program.errors(), "vortelan: cannot write taken: Is a directory\n");
  EXPECT_TRUE(std::filesystem::is_empty(folder + "/taken"));
}

// Killed outright, the program leaves what it played: the partial recording replays to the
// same screens up to its last line.
TEST(Program, AKilledSessionLeavesARecordingThatReplaysUpToItsLastLine) {
  const testing::TempDir scratch("killed");
  const std::string folder = scratch.path();
  Program program(folder, {"--scale", "1", "--record", "session.txt"}, {"SDL_AUDIODRIVER=dummy"});
  ASSERT_TRUE(program.started());
  Window window(program, folder);
  ASSERT_TRUE(window.found()) << program.errors();
  ASSERT_FALSE(window.screenshot_when(centred_text(96, "ŽELITE ZVOK?", 12)).empty());
  window.key("1");
  const std::string title =
      window.screenshot_when(centred_text(136, "PRITISNITE PRESLEDNICO...", 25));
  ASSERT_FALSE(title.empty());
  kill(program.pid(), SIGKILL);
  EXPECT_EQ(program.wait_for_exit(), std::nullopt);

  EXPECT_FALSE(std::filesystem::exists(folder + "/session.txt"));
  std::string partial;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename();
    if (name.starts_with(".session.txt.") && name.ends_with(".tmp")) partial = entry.path();
  }
  ASSERT_FALSE(partial.empty()) << "no partial recording";
  const std::string text = read_file(partial);
  EXPECT_NE(text.find(" shot " + title + "\n"), std::string::npos) << text;
  const std::string replay =
      std::string(VORTELAN_PROGRAM) + " --headless " + partial + " --shots " + folder + "/shots";
  ASSERT_EQ(std::system(replay.c_str()), 0);
  EXPECT_EQ(testing::read_png_rgb(folder + "/shots/" + title + ".png").pixels,
            testing::read_png_rgb(saved_picture(folder, title)).pixels);
}

struct Ending {
  int signal;  // 0: the window is closed
  std::vector<std::string> options;
  bool sound_device;
  Aspect aspect;
  std::pair<int, int> window;
};

class Ended : public ::testing::TestWithParam<Ending> {};

// Ctrl+C, SIGTERM, SIGHUP or closing the window: the game ends at once with status 0, and
// the recording is complete.
TEST_P(Ended, WithStatusZeroAndACompleteRecording) {
  const Ending& ending = GetParam();
  if (ending.signal == 0 && std::getenv("VORTELAN_TEST_NO_WINDOW_MANAGER") != nullptr) {
    GTEST_SKIP() << "Closing the window needs a window manager, and the X server has none.";
  }
  const testing::TempDir scratch("signal");
  const std::string folder = scratch.path();
  std::vector<std::string> options = ending.options;
  options.insert(options.end(), {"--record", "session.txt"});
  Program program(
      folder, options,
      {ending.sound_device ? "SDL_AUDIODRIVER=dummy" : "SDL_AUDIODRIVER=no-such-device"});
  ASSERT_TRUE(program.started());
  Window window(program, folder);
  ASSERT_TRUE(window.found()) << program.errors();
  EXPECT_EQ(window.size(), ending.window);
  // The game's own icon, and no size below one that shows every stroke of its letters.
  if (const std::string hints =
          run("xprop -id " + window.id() + " WM_NORMAL_HINTS _NET_WM_ICON 2>&1 | head -c 2000");
      hints.find("not found") == std::string::npos) {
    EXPECT_NE(hints.find(ending.aspect == Aspect::square ? "minimum size: 320 by 200"
                                                         : "minimum size: 320 by 240"),
              std::string::npos)
        << hints;
    EXPECT_TRUE(hints.find("_NET_WM_ICON(CARDINAL) = 64, 64,") != std::string::npos ||
                hints.find("Icon (64 x 64)") != std::string::npos)
        << hints.substr(0, 300);
  }
  const std::string question = window.screenshot();
  ASSERT_FALSE(question.empty());
  expect_shown_sharp(window, testing::read_png_rgb(saved_picture(folder, question)), ending.aspect);
  window.key("1");

  if (ending.signal != 0) {
    kill(program.pid(), ending.signal);
  } else {
    window.key("alt+F4");  // the window manager's key for closing a window
  }
  EXPECT_EQ(program.wait_for_exit(), 0) << program.errors();
  // Without a sound device the game played on, and said so in one line.
  if (ending.sound_device) {
    EXPECT_EQ(program.errors(), "");
  } else {
    EXPECT_TRUE(std::regex_match(program.errors(), std::regex("vortelan: no sound [^\n]*\n")))
        << program.errors();
  }
  const std::string session = read_file(folder + "/session.txt");
  EXPECT_NE(session.find(" down 1\n"), std::string::npos) << session;
  EXPECT_TRUE(session.ends_with(" end\n")) << session;
  const std::string replay = std::string(VORTELAN_PROGRAM) + " --headless " + folder +
                             "/session.txt --shots " + folder + "/shots";
  EXPECT_EQ(std::system(replay.c_str()), 0);
  EXPECT_EQ(testing::read_png_rgb(folder + "/shots/" + question + ".png").pixels,
            testing::read_png_rgb(saved_picture(folder, question)).pixels);
}

INSTANTIATE_TEST_SUITE_P(
    SignalsAndClosing, Ended,
    ::testing::Values(
        Ending{SIGINT, {"--scale", "1"}, false, Aspect::four_by_three, {320, 240}},
        Ending{SIGTERM, {"--scale", "3", "--square-pixels"}, true, Aspect::square, {960, 600}},
        // The terminal that started it closing.
        Ending{SIGHUP, {"--scale", "2"}, true, Aspect::four_by_three, {640, 480}},
        Ending{0, {"--scale", "2", "--square-pixels"}, true, Aspect::square, {640, 400}}));

}  // namespace
}  // namespace vortelan::realtime
