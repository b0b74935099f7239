// The core through the libretro API, driven by a small frontend in this process: what it tells
// the frontend, its frames and sound against the headless host's, its input, its save states,
// its options, and its end.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <variant>

#include "frontend.hpp"
#include "headless_support.hpp"
#include "host/headless/script.hpp"
#include "host/libretro/frame_audio.hpp"
#include "host/libretro/session.hpp"
#include "host/model/tick_clock.hpp"
#include "machine/keyboard.hpp"

#ifndef VORTELAN_LIBRETRO_SESSION
#error "VORTELAN_LIBRETRO_SESSION names the session script"
#endif

namespace vortelan::testing {
namespace {

using libretro::FrameAudio;
using libretro::Session;

constexpr std::uint16_t bit(unsigned id) {
  return static_cast<std::uint16_t>(1u << id);
}
constexpr std::uint16_t pad_b = bit(RETRO_DEVICE_ID_JOYPAD_B);
constexpr std::uint16_t pad_y = bit(RETRO_DEVICE_ID_JOYPAD_Y);
constexpr std::uint16_t pad_x = bit(RETRO_DEVICE_ID_JOYPAD_X);
constexpr std::uint16_t pad_a = bit(RETRO_DEVICE_ID_JOYPAD_A);

// A script's keys as the pad's buttons at each frame, and its shots as the frames that show
// them: a shot at the start of frame n is the picture of frame n - 1.
struct PadSession {
  std::vector<std::uint16_t> buttons;  // one for each frame
  std::vector<std::pair<int, std::string>> shots;
};

int frame_at(std::uint64_t time_ns) {
  const std::uint64_t frame = time_ns * libretro::frames_per_second / 1'000'000'000;
  EXPECT_EQ(libretro::frame_time_ns(frame), time_ns) << "not at the start of a frame";
  return static_cast<int>(frame);
}

PadSession pad_session(const std::string& script_path) {
  const auto read = headless::read_script(read_file(script_path));
  const auto& script = std::get<headless::Script>(read);
  PadSession session;
  std::uint16_t held = 0;
  for (const model::TimedCommand& command : script.commands) {
    const int frame = frame_at(command.time_ns);
    if (command.kind == model::TimedCommand::Kind::shot) {
      session.shots.emplace_back(frame - 1, command.name);
      continue;
    }
    session.buttons.resize(static_cast<std::size_t>(frame) + 1, held);
    if (command.kind == model::TimedCommand::Kind::end) break;
    const std::uint8_t make = command.byte & static_cast<std::uint8_t>(~scan_break_bit);
    const std::uint16_t button = make == scan_space    ? pad_b
                                 : make == scan_escape ? pad_a
                                 : make == scan_1      ? pad_y
                                                       : pad_x;
    held = (command.byte & scan_break_bit) ? held & ~button : held | button;
    session.buttons[static_cast<std::size_t>(frame)] = held;
  }
  return session;
}

std::vector<int> shot_colours(const std::string& path) {
  const Shot shot = load_shot(path);
  return {shot.pixels.begin(), shot.pixels.end()};
}

// A few frames of input from the start: sound off, through the title to the menu, normal
// mode, and the start of a puff.
void play_into_a_game(Frontend& core) {
  core.run(0, 18);
  core.press(pad_x);
  core.run(0, 100);
  core.press(pad_b);
  core.run(0, 20);
  core.press(pad_y);
  core.run(0, 400);
}

TEST(LibretroCore, DescribesItselfToTheFrontend) {
  Frontend core;
  EXPECT_TRUE(core.no_game_supported);
  EXPECT_EQ(core.pixel_format, RETRO_PIXEL_FORMAT_XRGB8888);
  EXPECT_STREQ(core.info.library_name, "Vortelan");
  EXPECT_EQ(core.av.geometry.base_width, 320u);
  EXPECT_EQ(core.av.geometry.base_height, 200u);
  EXPECT_EQ(core.av.geometry.max_width, 320u);
  EXPECT_EQ(core.av.geometry.max_height, 200u);
  EXPECT_FLOAT_EQ(core.av.geometry.aspect_ratio, 4.0f / 3.0f);
  EXPECT_EQ(core.av.timing.fps, 60.0);
  EXPECT_EQ(core.av.timing.sample_rate, 48000.0);

  EXPECT_EQ(core.option_values["vortelan_language"], (std::vector<std::string>{"sl", "en"}));
  EXPECT_EQ(core.option_defaults["vortelan_language"], "sl");
  EXPECT_EQ(core.option_values["vortelan_speaker_filter"],
            (std::vector<std::string>{"enabled", "disabled"}));
  EXPECT_EQ(core.option_defaults["vortelan_speaker_filter"], "enabled");

  // Every button the game reads is named after the key it stands for.
  const std::pair<unsigned, const char*> named[] = {
      {RETRO_DEVICE_ID_JOYPAD_B, "Space"},    {RETRO_DEVICE_ID_JOYPAD_R2, "Space"},
      {RETRO_DEVICE_ID_JOYPAD_Y, "1"},        {RETRO_DEVICE_ID_JOYPAD_LEFT, "1"},
      {RETRO_DEVICE_ID_JOYPAD_X, "2"},        {RETRO_DEVICE_ID_JOYPAD_RIGHT, "2"},
      {RETRO_DEVICE_ID_JOYPAD_A, "Esc"},      {RETRO_DEVICE_ID_JOYPAD_SELECT, "Esc"},
      {RETRO_DEVICE_ID_JOYPAD_START, "Space"}};
  ASSERT_EQ(core.descriptors.size(), std::size(named));
  for (const auto& [id, key] : named) {
    bool found = false;
    for (std::size_t i = 0; i < core.descriptors.size(); ++i) {
      if (core.descriptors[i].id != id || core.descriptors[i].device != RETRO_DEVICE_JOYPAD)
        continue;
      found = core.descriptor_texts[i].rfind(key, 0) == 0;
    }
    EXPECT_TRUE(found) << "button " << id << " as " << key;
  }
}

// The whole session of the script, through the pad, against the headless host's run of the
// same script: each shot is a frame pixel for pixel, and the sound is the headless WAV sample
// for sample, a fixed latency later.
class SessionAgainstHeadless : public ::testing::TestWithParam<bool> {};

TEST_P(SessionAgainstHeadless, FramesAreItsShotsAndSoundItsWav) {
  const bool filter = GetParam();
  TempDir dir;
  const Status headless =
      run_headless({VORTELAN_LIBRETRO_SESSION, "--shots", dir / "shots", "--wav", dir / "sound.wav",
                    "--speaker-filter", filter ? "on" : "off"});
  ASSERT_EQ(headless.code, 0) << headless.err;
  const PadSession session = pad_session(VORTELAN_LIBRETRO_SESSION);
  ASSERT_GT(session.shots.size(), 100u);

  Frontend core(true, {{"vortelan_speaker_filter", filter ? "enabled" : "disabled"}});
  std::size_t next_shot = 0;
  int exit_frame = -1;
  for (std::size_t frame = 0; frame < session.buttons.size() && !core.shutdown_asked; ++frame) {
    core.run(session.buttons[frame]);
    ASSERT_EQ(core.video_frames, static_cast<int>(frame) + 1);
    ASSERT_EQ(core.audio_batches.back(), 800u);
    ASSERT_EQ(core.single_samples, 0);
    if (core.shutdown_asked) exit_frame = static_cast<int>(frame);
    while (next_shot < session.shots.size() &&
           session.shots[next_shot].first == static_cast<int>(frame)) {
      const std::string& name = session.shots[next_shot++].second;
      ASSERT_EQ(core.screen(), shot_colours(dir / "shots/" + name + ".png")) << name;
    }
  }
  EXPECT_EQ(next_shot, session.shots.size());
  // The health warning answered at 27 s, the frame that starts then ends the program.
  EXPECT_EQ(exit_frame, 27 * 60);

  const std::vector<std::int16_t> wav = read_wav(dir / "sound.wav").samples;
  const std::size_t latency = FrameAudio::latency_samples;
  // The WAV ends at the program's exit, inside the last frame.
  const std::size_t pairs = wav.size() + latency;
  ASSERT_GE(core.audio.size() / 2, pairs);
  ASSERT_LT(core.audio.size() / 2, pairs + 800);
  std::size_t differing = 0, first_difference = 0, loud = 0;
  for (std::size_t i = 0; i < pairs; ++i) {
    const std::int16_t expected = i < latency ? 0 : wav[i - latency];
    if (core.audio[2 * i] != expected || core.audio[2 * i + 1] != expected) {
      if (differing++ == 0) first_difference = i;
    }
    if (std::abs(expected) > 1000) ++loud;
  }
  EXPECT_EQ(differing, 0u) << "first at sample " << first_difference;
  EXPECT_GT(loud, 48000u) << "the session should have sounded for a second at least";
}

INSTANTIATE_TEST_SUITE_P(Filter, SessionAgainstHeadless, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "on" : "off"; });

TEST(LibretroCore, ReadsThePadInOneMaskOrInAFixedOrder) {
  // With bitmasks the pad is one read a frame; without, these buttons in this order, which a
  // recorded input movie relies on.
  const std::vector<unsigned> order = {
      RETRO_DEVICE_ID_JOYPAD_B,     RETRO_DEVICE_ID_JOYPAD_Y,    RETRO_DEVICE_ID_JOYPAD_SELECT,
      RETRO_DEVICE_ID_JOYPAD_START, RETRO_DEVICE_ID_JOYPAD_LEFT, RETRO_DEVICE_ID_JOYPAD_RIGHT,
      RETRO_DEVICE_ID_JOYPAD_A,     RETRO_DEVICE_ID_JOYPAD_X,    RETRO_DEVICE_ID_JOYPAD_R2};
  std::vector<std::vector<int>> titles;
  for (const bool bitmasks : {true, false}) {
    Frontend core(bitmasks);
    core.run(0, 18);
    EXPECT_EQ(core.state_calls,
              bitmasks ? std::vector<unsigned>{RETRO_DEVICE_ID_JOYPAD_MASK} : order);
    core.press(bit(RETRO_DEVICE_ID_JOYPAD_LEFT));  // 1 on the d-pad: sound on
    core.run(0, 90);
    titles.push_back(core.screen());
  }
  EXPECT_EQ(titles[0], titles[1]);
}

// Each button and key of the mapping, at the sound question: the ones for 1 and 2 answer it
// (and so end it), the others leave it standing.
TEST(LibretroCore, EveryMappedButtonAndKeyReachesTheGame) {
  std::vector<int> question;
  {
    Frontend core;
    core.run(0, 30);
    question = core.screen();
  }
  struct Case {
    std::uint16_t buttons;
    unsigned keycode;  // RETROK_UNKNOWN: the pad
    bool answers;
  };
  const Case cases[] = {
      {pad_y, RETROK_UNKNOWN, true},
      {bit(RETRO_DEVICE_ID_JOYPAD_LEFT), RETROK_UNKNOWN, true},
      {pad_x, RETROK_UNKNOWN, true},
      {bit(RETRO_DEVICE_ID_JOYPAD_RIGHT), RETROK_UNKNOWN, true},
      {pad_b, RETROK_UNKNOWN, false},
      {bit(RETRO_DEVICE_ID_JOYPAD_START), RETROK_UNKNOWN, false},
      {0, RETROK_1, true},
      {0, RETROK_2, true},
      {0, RETROK_KP1, false},  // the keypad's 1 is another key
      {0, RETROK_SPACE, false},
  };
  for (const Case& c : cases) {
    Frontend core;
    core.run(0, 18);
    if (c.keycode == RETROK_UNKNOWN) {
      core.press(c.buttons);
    } else {
      core.key(c.keycode, true);
      core.run(0, 3);
      core.key(c.keycode, false);
      core.run(0, 3);
    }
    core.run(0, 6);
    EXPECT_EQ(core.screen() != question, c.answers)
        << "buttons " << c.buttons << ", key " << c.keycode;
  }
}

// In a frontend, Start is the pad's way on from the title, as Space is the keyboard's: the
// mode menu it brings is the one Space brings, and unlike the title.
TEST(LibretroCore, StartAtTheTitleMovesOnToTheModeMenuAsSpaceDoes) {
  std::vector<std::vector<int>> screens;
  std::vector<int> title;
  for (const unsigned button : {RETRO_DEVICE_ID_JOYPAD_START, RETRO_DEVICE_ID_JOYPAD_B}) {
    Frontend core;
    core.run(0, 18);
    core.press(pad_x);  // no sound
    core.run(0, 200);   // the title, its zoom done
    title = core.screen();
    core.press(bit(button));
    core.run(0, 30);
    screens.push_back(core.screen());
  }
  EXPECT_NE(screens[0], title);
  EXPECT_EQ(screens[0], screens[1]);
}

TEST(LibretroCore, EscapeOnThePadAndTheKeyboardEndsTheProgram) {
  for (const bool keyboard : {false, true}) {
    Frontend core;
    core.run(0, 18);
    core.press(pad_x);  // no sound
    core.run(0, 100);   // the title
    if (keyboard) {
      core.key(RETROK_ESCAPE, true);
      core.run(0, 6);
      core.key(RETROK_ESCAPE, false);
      core.run(0, 60);
      core.key(RETROK_ESCAPE, true);
      core.run(0, 3);
    } else {
      core.press(pad_a, 6, 60);
      EXPECT_FALSE(core.shutdown_asked);
      core.run(bit(RETRO_DEVICE_ID_JOYPAD_SELECT), 3);
    }
    EXPECT_TRUE(core.shutdown_asked) << (keyboard ? "keyboard" : "pad");
  }
}

TEST(LibretroCore, TheProgramsEndShutsDownAndAResetStartsItAgain) {
  Frontend core;
  core.run();
  const std::vector<int> first = core.screen();
  core.run(0, 17);
  core.press(pad_x);
  core.run(0, 100);
  const std::vector<int> title = core.screen();
  core.press(pad_a, 6, 60);
  ASSERT_FALSE(core.shutdown_asked);
  core.run(pad_a);
  EXPECT_TRUE(core.shutdown_asked);
  core.run(0, 5);
  EXPECT_EQ(core.screen(), std::vector<int>(320 * 200, 0)) << "back in text mode";
  EXPECT_EQ(core.audio_batches.back(), 800u) << "the frames go on, silent";

  // The frontend may restart the core rather than close it.
  core.shutdown_asked = false;
  core.reset();
  core.run();
  EXPECT_EQ(core.screen(), first);
  core.run(0, 17);
  core.press(pad_x);
  core.run(0, 100);
  EXPECT_EQ(core.screen(), title);
  EXPECT_FALSE(core.shutdown_asked);
}

TEST(LibretroCore, AResetInPlayStartsAtTheSoundQuestion) {
  Frontend core;
  core.run();
  const std::vector<int> first = core.screen();
  play_into_a_game(core);
  core.run(pad_b, 30);  // Space held through the reset: the new run sees it go down
  core.reset();
  core.run(pad_b);
  EXPECT_EQ(core.screen(), first);
}

// The first frame that starts at or after tick k: a key there, brought one frame early, would
// come before the tick.
int first_frame_after_tick(std::uint64_t k) {
  const std::uint64_t tick = model::tick_time_ns(k);
  int frame = 0;
  while (libretro::frame_time_ns(static_cast<std::uint64_t>(frame)) < tick) ++frame;
  return frame;
}

// The frames of a run that saved, played on and loaded equal those of a run that never left:
// saved in the middle of a puff, and after one whose score depends on the frame its Space came
// in, to the tick.
TEST(LibretroStates, LoadingGoesOnAsIfTheRunHadNeverLeft) {
  std::vector<std::uint16_t> inputs(1400, 0);
  const auto hold = [&](int from, int to, std::uint16_t b) {
    for (int f = from; f < to; ++f) inputs[f] |= b;
  };
  hold(18, 21, pad_y);    // sound on
  hold(120, 123, pad_b);  // the title
  hold(150, 153, pad_y);  // normal mode
  const int press = first_frame_after_tick(140);
  ASSERT_LT(libretro::frame_time_ns(static_cast<std::uint64_t>(press) - 1),
            model::tick_time_ns(140));
  hold(press, 520, pad_b);  // a puff
  hold(800, 900, pad_b);    // and another
  hold(1000, 1003, pad_b);

  std::vector<std::vector<int>> straight;
  {
    Frontend core;
    for (std::uint16_t b : inputs) {
      core.run(b);
      straight.push_back(core.screen());
    }
  }
  ASSERT_NE(straight[700], straight[press - 1]) << "the puff has banked by frame 700";
  for (const int save_at : {480, 700}) {
    Frontend core;
    for (int f = 0; f < save_at; ++f) core.run(inputs[f]);
    const std::vector<std::uint8_t> state = core.save();
    ASSERT_EQ(state.size(), Session::state_size);
    // Played on differently, then back.
    core.run(pad_x, 200);
    core.run(pad_a, 10);
    ASSERT_TRUE(core.load(state));
    const int last = static_cast<int>(inputs.size()) - 1;
    for (int f = save_at; f < last; ++f) {
      core.run(inputs[f]);
      ASSERT_EQ(core.screen(), straight[f]) << "saved at " << save_at << ", frame " << f;
    }
    // A state taken late loads as well, after a detour to the early one.
    const std::vector<std::uint8_t> late = core.save();
    ASSERT_TRUE(core.load(state));
    core.run(pad_b, 100);
    ASSERT_TRUE(core.load(late));
    core.run(inputs[last]);
    EXPECT_EQ(core.screen(), straight[last]);
  }
}

// Run-ahead as a frontend does it: each frame is run, saved, run once more with the same input
// to be shown, and loaded back. What it shows is the straight run one frame early, and the
// game underneath goes on as if nothing had been tried.
TEST(LibretroStates, RunAheadShowsTheNextFrameAndChangesNothing) {
  std::vector<std::uint16_t> inputs(700, 0);
  for (int f = 18; f < 21; ++f) inputs[f] = pad_y;
  for (int f = 120; f < 123; ++f) inputs[f] = pad_b;
  for (int f = 150; f < 153; ++f) inputs[f] = pad_y;
  for (int f = 450; f < 560; ++f) inputs[f] = pad_b;

  std::vector<std::vector<int>> straight;
  {
    Frontend core;
    for (const std::uint16_t b : inputs) {
      core.run(b);
      straight.push_back(core.screen());
    }
  }
  Frontend core;
  for (std::size_t f = 0; f + 1 < inputs.size(); ++f) {
    core.run(inputs[f]);
    const std::vector<std::uint8_t> state = core.save();
    core.run(inputs[f]);
    // The frame ahead guesses that the input stays as it is.
    if (inputs[f + 1] == inputs[f]) {
      ASSERT_EQ(core.screen(), straight[f + 1]) << "frame " << f;
    }
    ASSERT_TRUE(core.load(state));
  }
  core.run(inputs.back());
  EXPECT_EQ(core.screen(), straight.back());
}

std::uint32_t get32(const std::vector<std::uint8_t>& state, std::size_t at) {
  return state[at] | state[at + 1] << 8 | state[at + 2] << 16 | std::uint32_t{state[at + 3]} << 24;
}

bool loaded_from_snapshot(const Frontend& core) {
  return !core.log.empty() && core.log.back().find("from its snapshot") != std::string::npos;
}

// What a run shows and plays over some frames.
struct Played {
  std::vector<std::vector<int>> screens;
  std::vector<std::int16_t> audio;
};

Played play_on(Frontend& core, const std::vector<std::uint16_t>& inputs, int from, int to) {
  Played played;
  core.audio.clear();
  for (int f = from; f < to; ++f) {
    core.run(inputs[static_cast<std::size_t>(f)]);
    played.screens.push_back(core.screen());
  }
  played.audio = core.audio;
  return played;
}

// A session with a sounding puff, a death (the random ring, the record) and a second game.
std::vector<std::uint16_t> a_session_of_deaths() {
  std::vector<std::uint16_t> inputs(2600, 0);
  const auto hold = [&](int from, int to, std::uint16_t b) {
    for (int f = from; f < to; ++f) inputs[static_cast<std::size_t>(f)] |= b;
  };
  hold(18, 21, pad_y);      // sound on
  hold(120, 123, pad_b);    // the title
  hold(150, 153, pad_y);    // normal mode
  hold(300, 400, pad_b);    // a puff
  hold(500, 1400, pad_b);   // held to death
  hold(2000, 2003, pad_b);  // the title again, and cancer mode
  hold(2040, 2043, pad_x);
  hold(2200, 2300, pad_b);
  return inputs;
}

// A state put back from its snapshot and the same state replayed by a core that did not write
// it go on alike, picture for picture and sample for sample: saved while a tone sounds, while
// the head bursts, and in the second game.
TEST(LibretroStates, ASnapshotGoesOnAsAReplayOfTheSameState) {
  const std::vector<std::uint16_t> inputs = a_session_of_deaths();
  for (const int save_at : {350, 870, 1290, 2250}) {
    std::vector<std::uint8_t> state;
    Played from_snapshot;
    {
      Frontend core;
      for (int f = 0; f < save_at; ++f) core.run(inputs[static_cast<std::size_t>(f)]);
      state = core.save();
      ASSERT_GT(get32(state, 28), 0u) << "saved at " << save_at;
      // A detour through another game and its death, then back.
      core.run(pad_b, 900);
      core.run(0, 200);
      core.press(pad_b);
      core.press(pad_x, 3, 100);
      ASSERT_TRUE(core.load(state));
      EXPECT_TRUE(loaded_from_snapshot(core)) << core.log.back();
      from_snapshot = play_on(core, inputs, save_at, save_at + 300);
    }
    Frontend elsewhere;
    ASSERT_TRUE(elsewhere.load(state));
    EXPECT_FALSE(loaded_from_snapshot(elsewhere)) << elsewhere.log.back();
    const Played replayed = play_on(elsewhere, inputs, save_at, save_at + 300);
    for (std::size_t f = 0; f < replayed.screens.size(); ++f) {
      ASSERT_EQ(from_snapshot.screens[f], replayed.screens[f])
          << "saved at " << save_at << ", frame " << save_at + static_cast<int>(f);
    }
    EXPECT_EQ(from_snapshot.audio, replayed.audio) << "saved at " << save_at;
    EXPECT_NE(std::count(replayed.audio.begin(), replayed.audio.end(), 0),
              static_cast<std::ptrdiff_t>(replayed.audio.size()))
        << "saved at " << save_at << ": the frames after it should sound";
  }
}

// The format of the core's first version: a 32-byte header with a CRC-32, and the keys.
std::vector<std::uint8_t> first_version_of(const std::vector<std::uint8_t>& state) {
  std::vector<std::uint8_t> first(Session::first_state_size, 0);
  const std::uint32_t count = get32(state, 20);
  std::copy_n(state.begin(), 28, first.begin());
  first[8] = 1;
  for (int i = 0; i < 4; ++i) first[12 + i] = static_cast<std::uint8_t>(first.size() >> (8 * i));
  std::copy_n(state.begin() + Session::header_size, 4 * count, first.begin() + 32);
  uLong crc = crc32(0, first.data() + 32, static_cast<uInt>(4 * count));
  crc = crc32(crc, first.data(), 28);
  for (int i = 0; i < 4; ++i) first[28 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
  return first;
}

TEST(LibretroStates, AStateOfTheFirstVersionLoadsByReplayingIt) {
  const std::vector<std::uint16_t> inputs = a_session_of_deaths();
  std::vector<std::uint8_t> state;
  Played straight;
  {
    Frontend core;
    for (int f = 0; f < 1200; ++f) core.run(inputs[static_cast<std::size_t>(f)]);
    state = first_version_of(core.save());
    straight = play_on(core, inputs, 1200, 1400);
  }
  Frontend core;
  ASSERT_TRUE(core.load(state)) << core.log.back();
  const Played loaded = play_on(core, inputs, 1200, 1400);
  EXPECT_EQ(loaded.screens, straight.screens);
  // What it saves now is of this version, and holds the same keys.
  const std::vector<std::uint8_t> saved = core.save();
  ASSERT_EQ(saved.size(), Session::state_size);
  EXPECT_EQ(saved[8], 2);
  EXPECT_EQ(get32(saved, 20), get32(state, 20));

  std::vector<std::uint8_t> damaged = state;
  damaged[40] ^= 1;
  EXPECT_FALSE(core.load(damaged));
  EXPECT_NE(core.log.back().find("damaged"), std::string::npos) << core.log.back();
}

// The program's end is a state too: it loads as the end, silent and black, and a state of the
// game loads after it as before.
TEST(LibretroStates, AStateAfterTheEndLoadsAsTheEnd) {
  Frontend core;
  core.run(0, 18);
  core.press(pad_x);
  core.run(0, 100);
  const std::vector<std::uint8_t> at_title = core.save();
  const std::vector<int> title = core.screen();
  core.press(pad_a, 6, 60);
  core.run(pad_a, 3);
  ASSERT_TRUE(core.shutdown_asked);
  core.run(0, 5);
  const std::vector<std::uint8_t> ended = core.save();
  ASSERT_FALSE(ended.empty());

  ASSERT_TRUE(core.load(at_title));
  EXPECT_TRUE(loaded_from_snapshot(core));
  core.run();
  EXPECT_EQ(core.screen(), title);
  ASSERT_TRUE(core.load(ended));
  EXPECT_TRUE(loaded_from_snapshot(core));
  core.audio.clear();
  core.run(0, 5);
  EXPECT_EQ(core.screen(), std::vector<int>(320 * 200, 0));
  EXPECT_EQ(std::count(core.audio.begin(), core.audio.end(), 0),
            static_cast<std::ptrdiff_t>(core.audio.size()));
  ASSERT_TRUE(core.load(at_title));
  core.run();
  EXPECT_EQ(core.screen(), title);
  // A reset starts the program afresh on the same stack, where a snapshot of the run before
  // is good still.
  core.reset();
  core.run(0, 30);
  ASSERT_TRUE(core.load(at_title));
  EXPECT_TRUE(loaded_from_snapshot(core));
  core.run();
  EXPECT_EQ(core.screen(), title);
}

// Rewrites the checksum of a state, so that a fault behind it shows.
void seal(std::vector<std::uint8_t>& state) {
  const std::uint64_t sum = Session::checksum(state);
  for (int i = 0; i < 8; ++i) state[32 + i] = static_cast<std::uint8_t>(sum >> (8 * i));
}

TEST(LibretroStates, RefusesAStateThatIsNotItsOwnOrIsDamaged) {
  Frontend core;
  play_into_a_game(core);
  const std::vector<std::uint8_t> good = core.save();
  ASSERT_FALSE(good.empty());
  const std::uint32_t count = get32(good, 20);
  ASSERT_GE(count, 6u);
  const std::size_t last_key = Session::header_size + 4 * (count - 1);
  const std::uint32_t snapshot = get32(good, 28);
  ASSERT_GT(snapshot, 0u) << "a state of the running core holds a snapshot";
  const std::size_t snapshot_end = Session::snapshot_at + snapshot;

  struct Case {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> spoil;
  };
  const Case cases[] = {
      {"empty", [](auto& s) { s.clear(); }},
      {"one byte short", [](auto& s) { s.pop_back(); }},
      {"one byte more", [](auto& s) { s.push_back(0); }},
      {"all zeros", [](auto& s) { std::fill(s.begin(), s.end(), 0); }},
      {"another core's", [](auto& s) { s[0] = 'X'; }},
      {"another version",
       [](auto& s) {
         s[8] = 3;
         seal(s);
       }},
      {"the first version's size, another version",
       [](auto& s) {
         s.resize(Session::first_state_size);
         s[8] = 2;
       }},
      {"a key byte changed", [&](auto& s) { s[last_key] ^= 0x80; }},
      {"a frame changed", [&](auto& s) { s[last_key + 1] ^= 1; }},
      {"the time changed", [](auto& s) { s[16] ^= 1; }},
      {"the checksum changed", [](auto& s) { s[32] ^= 1; }},
      {"the snapshot's size changed", [](auto& s) { s[28] ^= 1; }},
      {"the snapshot changed", [&](auto& s) { s[snapshot_end - 1] ^= 1; }},
      {"a byte beyond the keys",
       [&](auto& s) {
         s[last_key + 4] = 1;
         seal(s);
       }},
      {"a byte beyond the snapshot",
       [&](auto& s) {
         s[snapshot_end] = 1;
         seal(s);
       }},
      {"a byte in the header's spare room",
       [](auto& s) {
         s[Session::header_size - 1] = 1;
         seal(s);
       }},
      {"a snapshot larger than its room",
       [](auto& s) {
         s[30] = 0x10;
         seal(s);
       }},
      {"more keys than it holds",
       [](auto& s) {
         s[22] = 0x10;
         seal(s);
       }},
      {"a language it does not have",
       [](auto& s) {
         s[24] = 2;
         seal(s);
       }},
      {"a byte no key sends",
       [&](auto& s) {
         s[last_key] = 0x1C;
         seal(s);
       }},
      {"a key after its time",
       [&](auto& s) {
         s[last_key + 1] = 0xFF;
         s[last_key + 2] = 0xFF;
         seal(s);
       }},
      {"keys out of order",
       [&](auto& s) {
         std::copy_n(s.begin() + last_key + 1, 3, s.begin() + Session::header_size + 1);
         seal(s);
       }},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> state = good;
    c.spoil(state);
    core.log.clear();
    EXPECT_FALSE(core.load(state)) << c.what;
    ASSERT_FALSE(core.log.empty()) << c.what;
    EXPECT_NE(core.log.back().find("refused a state"), std::string::npos) << core.log.back();
  }
  // Nothing of the session changed, and it loads its own state still.
  EXPECT_EQ(core.save(), good);
  std::vector<std::uint8_t> resealed = good;
  seal(resealed);
  EXPECT_EQ(resealed, good);
  EXPECT_TRUE(core.load(good));
}

TEST(LibretroOptions, TheLanguageIsChosenForEachStartAndKeptInTheState) {
  TempDir dir;
  const std::string script = dir / "s.script";
  std::ofstream(script) << "300 down 1\n350 up 1\n1500 shot title\n1600 end\n";
  ASSERT_EQ(run_headless({script, "--shots", dir / "en", "--language", "en"}).code, 0);
  ASSERT_EQ(run_headless({script, "--shots", dir / "sl"}).code, 0);
  const std::vector<int> english = shot_colours(dir / "en/title.png");
  const std::vector<int> slovenian = shot_colours(dir / "sl/title.png");
  ASSERT_NE(english, slovenian);
  const auto to_title = [](Frontend& core) {
    core.run(0, 18);
    core.press(pad_y);
    core.run(0, 66);  // to the frame that the shot at 1.5 s shows
  };

  Frontend core(true, {{"vortelan_language", "en"}});
  to_title(core);
  EXPECT_EQ(core.screen(), english);
  const std::vector<std::uint8_t> english_state = core.save();

  // A change waits for the next start.
  core.set_option("vortelan_language", "sl");
  core.run();
  core.reset();
  to_title(core);
  EXPECT_EQ(core.screen(), slovenian);

  // A state plays on in its own language.
  ASSERT_TRUE(core.load(english_state));
  core.run(0, 30);
  EXPECT_EQ(core.screen(), english);
}

}  // namespace
}  // namespace vortelan::testing
