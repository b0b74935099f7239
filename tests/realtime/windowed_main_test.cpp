// The program in a window, from its command line to its exit status, on a fake system: what
// it refuses before touching the display, what it keeps of its settings, what it says.
#include "host/realtime/windowed_main.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "host/realtime/key_input.hpp"
#include "host/realtime/options.hpp"
#include "realtime/fake_system.hpp"

namespace vortelan::realtime {
namespace {

using testing::FakeSystem;

// What one run gives to its caller: the exit status and the whole text of both output streams,
// compared exactly so that an extra message fails too.
struct Said {
  int status;
  std::string out;
  std::string err;
};

// Runs the whole program on the given fake. The system stays with the caller, who sets up its
// files and timed events before the call and reads what became of them after it.
Said run(FakeSystem& system, std::vector<const char*> arguments) {
  // The program's name goes first, as in a real argv. The arguments are a copy, so the caller's
  // table is not changed.
  arguments.insert(arguments.begin(), "vortelan");
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  const int status = windowed_main(static_cast<int>(arguments.size()), arguments.data(), system);
  std::string out = ::testing::internal::GetCapturedStdout();
  return {status, std::move(out), ::testing::internal::GetCapturedStderr()};
}

// Status 2 goes with a command line that cannot be accepted, 1 with something that failed on the
// system. The two display cases differ in how far they get: without a display nothing is opened,
// while a refused window comes after the display has opened.
TEST(WindowedMain, RefusesWhatCannotBeDoneBeforeTheDisplayIsTouched) {
  struct Case {
    std::vector<const char*> arguments;
    // Changes the fake before the run; null leaves it as it is made.
    void (*set_up)(FakeSystem&);
    int status;
    const char* out;
    const char* err;
    bool display;
  };
  const Case cases[] = {
      {{"--volume", "101"},
       nullptr,
       2,
       "",
       "vortelan: --volume takes a whole number from 0 to 100, not '101'\n"
       "Try 'vortelan --help' for more information.\n",
       false},
      {{"--help"}, nullptr, 0, "the fake system's help\n", "", false},
      {{"--record", "folder"},
       nullptr,
       1,
       "",
       "vortelan: cannot write folder: Is a directory\n",
       false},
      {{}, [](FakeSystem& s) { s.no_display = true; }, 1, "", "vortelan: no display here\n", false},
      {{},
       [](FakeSystem& s) { s.window_refused = true; },
       1,
       "",
       "vortelan: no window here\n",
       true},
      // The outputs are one set: none may be written over by another.
      {{"--record", "cfg/settings.conf"},
       nullptr,
       2,
       "",
       "vortelan: the same file is given for two outputs: --record cfg/settings.conf and the "
       "settings file cfg/settings.conf\n",
       false},
      {{"--record", "link-to-settings"},
       [](FakeSystem& s) { s.memory().same_as["link-to-settings"] = "cfg/settings.conf"; },
       2,
       "",
       "vortelan: the same file is given for two outputs: --record link-to-settings and the "
       "settings file cfg/settings.conf\n",
       false},
      {{"--record", "data/scores"},
       nullptr,
       2,
       "",
       "vortelan: the same file is given for two outputs: --record data/scores and the best "
       "scores data/scores\n",
       false},
      {{"--record", "shots"},
       nullptr,
       2,
       "",
       "vortelan: the same file is given for two outputs: --record shots and the screenshots' "
       "folder shots\n",
       false},
  };
  for (const Case& c : cases) {
    // Each case has its own system, so files and flags from one cannot decide another.
    FakeSystem system;
    if (c.set_up != nullptr) c.set_up(system);
    const Said said = run(system, c.arguments);
    EXPECT_EQ(said.status, c.status) << c.err;
    EXPECT_EQ(said.out, c.out);
    EXPECT_EQ(said.err, c.err);
    EXPECT_EQ(system.display_opened, c.display) << c.err;
    EXPECT_FALSE(system.audio.opened) << c.err;
    EXPECT_EQ(system.memory().recording, "") << c.err;
    // The settings file is made on a first run only once the display has opened. A refused command
    // line therefore leaves no file, while the refused window, which comes later, does.
    EXPECT_EQ(system.memory().text.count("cfg/settings.conf"), c.display ? 1u : 0u) << c.err;
  }
  FakeSystem system;
  EXPECT_EQ(run(system, {"--version"}).out, version_text());
}

// The command line holds for its run; what the player changed in the window is kept, over
// what the file held, on a line of its own.
TEST(WindowedMain, KeepsWhatThePlayerChangedInTheWindowButNotTheCommandLine) {
  FakeSystem system;
  system.memory().text["cfg/settings.conf"] = "volume = 50\nsquare-pixels = yes\n";
  system.key(300, {0x57, false}, 50);  // F11
  system.close_at(1'000);
  // Both options differ from the file, so a value carried over would show. Scale 2 with the file's
  // square pixels gives 640x400, yet at the end neither the scale nor volume 70 is in the file.
  const Said said = run(system, {"--volume", "70", "--scale", "2"});
  EXPECT_EQ(said.status, 0);
  EXPECT_EQ(said.err, "");
  EXPECT_TRUE(system.display_opened && system.display_closed);
  EXPECT_EQ(system.request.size, (WindowSize{640, 400}));
  EXPECT_EQ(system.request.minimum, (WindowSize{320, 200}));
  EXPECT_EQ(system.request.style.aspect, Aspect::square);
  EXPECT_EQ(system.memory().text["cfg/settings.conf"],
            "volume = 50\nsquare-pixels = yes\nfullscreen = yes\n");
}

// The file is read again at the end: what the player wrote in it while the game ran stays, and
// one they broke meanwhile is left for them to mend.
TEST(WindowedMain, TheFileAsItIsAtTheEndIsTheOneChanged) {
  FakeSystem system;
  // A reference to the text held by the fake, so that assigning to it during the run plays the
  // player's editor, and reading it afterwards gives what the program left there.
  std::string& file = system.memory().text["cfg/settings.conf"];
  file = "# mine\nvolume = 50\n";
  system.at(200, [&](WindowEvents&) { file = "# mine\nvolume = 80\n"; });
  system.key(300, {0x57, false}, 50);  // F11
  system.close_at(1'000);
  const Said said = run(system, {});
  EXPECT_EQ(said.err, "");
  EXPECT_EQ(file, "# mine\nvolume = 80\nfullscreen = yes\n");

  FakeSystem broken;
  std::string& damaged = broken.memory().text["cfg/settings.conf"];
  damaged = "volume = 50\n";
  // The file was good at the start, so this reaches the reading at the end. F11 then gives a
  // change to keep, which must be given up rather than written over the broken line.
  broken.at(200, [&](WindowEvents&) { damaged = "volume = loud\n"; });
  broken.key(300, {0x57, false}, 50);
  broken.close_at(1'000);
  EXPECT_EQ(run(broken, {}).err,
            "vortelan: cfg/settings.conf: line 1: volume takes a whole number from 0 to 100; the "
            "settings changed in this run are not kept\n");
  EXPECT_EQ(damaged, "volume = loud\n");
}

// A file the player made read-only is theirs: read, never written, and said once when a change
// is not kept.
TEST(WindowedMain, AReadOnlySettingsFileIsReadAndNeverWritten) {
  // Without a change there is nothing to lose and nothing is said; the F11 press alone brings the
  // message. The square aspect shows that the file was read in both runs.
  for (const bool change : {false, true}) {
    FakeSystem system;
    system.memory().text["cfg/settings.conf"] = "# mine\nsquare-pixels = yes\n";
    system.memory().read_only.insert("cfg/settings.conf");
    if (change) system.key(300, {0x57, false}, 50);  // F11
    system.close_at(1'000);
    const Said said = run(system, {});
    EXPECT_EQ(said.status, 0);
    EXPECT_EQ(system.request.style.aspect, Aspect::square);
    EXPECT_EQ(said.err, change ? "vortelan: cfg/settings.conf is read-only: the settings changed "
                                 "in this run are not kept\n"
                               : "");
    EXPECT_EQ(system.memory().text["cfg/settings.conf"], "# mine\nsquare-pixels = yes\n");
  }
}

TEST(WindowedMain, AFirstRunMakesTheSettingsFileAndAnUnchangedOneLeavesItAlone) {
  FakeSystem system;
  system.close_at(500);
  EXPECT_EQ(run(system, {}).status, 0);
  // With no file to start from, the defaults are written out in full. Their 4:3 picture makes the
  // least window 320x240, not the 320x200 of square pixels.
  EXPECT_EQ(system.memory().text["cfg/settings.conf"], format_settings(Settings{}));
  EXPECT_EQ(system.request.minimum, (WindowSize{320, 240}));

  FakeSystem again;
  again.memory().text["cfg/settings.conf"] = "# mine\nvolume = 30\n";
  again.close_at(500);
  // Full screen comes from the command line here, so it is no change by the player and the file
  // keeps its exact text, comment included.
  EXPECT_EQ(run(again, {"--fullscreen"}).status, 0);
  EXPECT_EQ(again.memory().text["cfg/settings.conf"], "# mine\nvolume = 30\n");
}

TEST(WindowedMain, ADamagedSettingsFileWarnsAndIsLeftAsItIs) {
  FakeSystem system;
  system.memory().text["cfg/settings.conf"] = "volume = loud\n";
  // F11 makes a change that would otherwise be kept. The one message at the start already covers
  // it: no second one follows at the end, and the damaged text stays.
  system.key(300, {0x57, false}, 50);
  system.close_at(1'000);
  const Said said = run(system, {});
  EXPECT_EQ(said.err,
            "vortelan: cfg/settings.conf: line 1: volume takes a whole number from 0 to 100; "
            "starting with the defaults, and the file is left as it is\n");
  EXPECT_EQ(system.memory().text["cfg/settings.conf"], "volume = loud\n");
}

TEST(WindowedMain, WithoutASoundDeviceThePlayGoesOnInSilenceAndSaysSoOnce) {
  FakeSystem system;
  system.no_audio = true;
  // The recording shows that the game's clock runs on without a device: the key goes down at 300
  // ms and up 50 ms later, at the same times as in the session.
  system.key(300, {0x03, false}, 50);
  system.close_at(1'000);
  const Said said = run(system, {"--record", "session.txt"});
  EXPECT_EQ(said.status, 0);
  EXPECT_EQ(said.err, "vortelan: no sound (none here)\n");
  EXPECT_EQ(testing::keys_in(system.memory().recording),
            (std::vector<std::string>{"300.000 down 2", "350.000 up 2"}));
}

TEST(WindowedMain, ASettingsFileThatCannotBeWrittenSaysWhyAndTheStatusStands) {
  FakeSystem system;
  system.memory().settings_unwritable = true;
  // There is no settings file yet, so the run tries to make one even though nothing was changed.
  // The failure is told on the error stream but does not turn the status into 1.
  system.close_at(500);
  const Said said = run(system, {});
  EXPECT_EQ(said.status, 0);
  EXPECT_EQ(said.err, "vortelan: cannot write cfg/settings.conf: no room\n");
}

// Every entry of the menu changed, the game's Space given to Q: each is in the settings file at
// once, and the next start plays with them.
TEST(WindowedMain, WhatTheMenuChangesIsKeptAtOnceAndTheNextStartHasIt) {
  constexpr KeyPlace down{0x50, true}, right{0x4D, true}, q{0x10, false}, escape{0x01, false};
  FakeSystem system;
  system.key(500, key_f1, 20);
  double at = 600;
  // Each press lasts 20 ms and the next starts 50 ms after it, so no two overlap. The running time
  // also places the events that follow the last press.
  const auto press = [&](KeyPlace place) {
    system.key(at, place, 20);
    at += 50;
  };
  press(down);
  press(right);                              // the volume up to 40
  for (int entry = 0; entry < 6; ++entry) {  // the filter, full screen, the picture, the
    press(down);                             // pixels, scanlines and the language
    press(key_enter);
  }
  press(down);
  press(key_enter);  // the keys
  press(key_enter);  // Space's
  press(q);
  std::string written_in_menu;
  // By now the presses have brought the time to 1500 ms, 50 ms after Q goes down. The window
  // closes at 2100 ms, so a file written only at the end would still be missing the changes here.
  system.at(at,
            [&](WindowEvents&) { written_in_menu = system.memory().text["cfg/settings.conf"]; });
  press(escape);
  press(escape);
  system.close_at(at + 500);
  const Said first = run(system, {"--scale", "2"});
  EXPECT_EQ(first.status, 0);
  EXPECT_EQ(first.err, "");
  // Starts from the defaults and sets what the menu changed. The scale of 2 from the command line
  // is left out, so finding it in the file would fail the comparison.
  Settings chosen;
  chosen.volume = 40;
  chosen.speaker_filter = model::SpeakerFilter::off;
  chosen.fullscreen = true;
  chosen.scaling = Scaling::fill;
  chosen.square_pixels = true;
  chosen.scanlines = true;
  chosen.language = Language::English;
  chosen.keys[keys::index_of(keys::GameKey::space)] = q;
  EXPECT_EQ(written_in_menu, format_settings(chosen)) << "the scale given is not kept";
  EXPECT_EQ(system.memory().text["cfg/settings.conf"], format_settings(chosen));
  // The style the window was last given, which shows that the menu's choices reached the running
  // picture as well as the file.
  EXPECT_EQ(system.style, (PictureStyle{Aspect::square, Scaling::fill, true}));

  FakeSystem again;
  again.memory().text["cfg/settings.conf"] = format_settings(chosen);
  // Q is now the game's Space, so the recording must name the game's key and not the one pressed:
  // down at 300 ms, up at 400 ms.
  again.key(300, q, 100);
  again.key(500, key_f1, 20);
  std::string volume;
  again.at(600, [&](WindowEvents&) { volume = testing::text_at_row(again.shown, 7, 1, 38); });
  again.close_at(1'000);
  const Said second = run(again, {"--record", "session.txt", "--volume", "70"});
  EXPECT_EQ(second.status, 0);
  EXPECT_EQ(again.request.style, (PictureStyle{Aspect::square, Scaling::fill, true}));
  EXPECT_TRUE(again.request.fullscreen);
  EXPECT_EQ(testing::keys_in(again.memory().recording),
            (std::vector<std::string>{"300.000 down space", "400.000 up space"}));
  EXPECT_EQ(volume, "VOLUME                        < 70 >") << "in English, the command line's";
  // The menu showed the command line's 70, but opening it changes nothing, so the file still has
  // 40.
  EXPECT_EQ(again.memory().text["cfg/settings.conf"], format_settings(chosen));
}

TEST(WindowedMain, ADamagedBestScoresFileIsToldOnceAndSetAside) {
  FakeSystem system;
  // The first line is good and the second has no score, which the message quotes as ''. One bad
  // line sets the whole file aside, good line included. No older damaged file is there, so the
  // name gets no number.
  system.memory().text["data/scores"] = "normal 1 2027-01-02\nnormal\n";
  system.close_at(500);
  const Said said = run(system, {});
  EXPECT_EQ(said.status, 0);
  EXPECT_EQ(said.err,
            "vortelan: the best scores in data/scores cannot be understood (line 2: not a score: "
            "'' (a whole number from 1 to 4294967295)); the file is kept as data/scores.damaged, "
            "and new scores are started\n");
  EXPECT_EQ(system.memory().text["data/scores.damaged"], "normal 1 2027-01-02\nnormal\n");
}

}  // namespace
}  // namespace vortelan::realtime
