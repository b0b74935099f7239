// The best scores through the frontend's save memory: kept from one load of the core to the
// next as the frontend keeps its save file, never part of a state, and a damaged save file
// kept aside.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "frontend.hpp"
#include "host/libretro/save_memory.hpp"
#include "host/libretro/session.hpp"

namespace vortelan {
namespace {

using testing::Frontend;
namespace save_memory = libretro::save_memory;

constexpr std::uint16_t pad_b = 1u << RETRO_DEVICE_ID_JOYPAD_B;
constexpr std::uint16_t pad_y = 1u << RETRO_DEVICE_ID_JOYPAD_Y;
constexpr std::size_t second = libretro::frames_per_second;

// Sound on, a normal game, a puff banked, then Space held until the figure dies.
std::vector<std::uint16_t> a_game_to_its_death() {
  std::vector<std::uint16_t> inputs(1500, 0);
  const auto hold = [&](int from, int to, std::uint16_t b) {
    for (int f = from; f < to; ++f) inputs[static_cast<std::size_t>(f)] |= b;
  };
  hold(18, 21, pad_y);
  hold(120, 123, pad_b);
  hold(150, 153, pad_y);
  hold(300, 400, pad_b);
  hold(500, 1400, pad_b);
  return inputs;
}

struct Played {
  std::vector<std::vector<int>> screens;
  std::vector<std::int16_t> audio;
};

Played play(Frontend& core, const std::vector<std::uint16_t>& inputs, std::size_t from,
            std::size_t to) {
  Played played;
  core.audio.clear();
  for (std::size_t f = from; f < to; ++f) {
    core.run(inputs[f]);
    played.screens.push_back(core.screen());
  }
  played.audio = core.audio;
  return played;
}

scores::BestScores table_in(const std::vector<std::uint8_t>& file) {
  scores::BestScores table;
  std::string why;
  EXPECT_EQ(file.size(), save_memory::size);
  const auto found = save_memory::read(
      std::span<const std::uint8_t, save_memory::table_size>(file.data(), save_memory::table_size),
      table, why);
  EXPECT_EQ(found, save_memory::Found::table) << why;
  return table;
}

TEST(LibretroScores, TheSaveMemoryRoundTripsTheBestScoresThroughTheFrontend) {
  const std::vector<std::uint16_t> inputs = a_game_to_its_death();
  std::vector<std::uint8_t> file;
  Played first;
  {
    Frontend core;
    EXPECT_EQ(core.save_file(), std::vector<std::uint8_t>(save_memory::size, 0))
        << "no table before the first game";
    first = play(core, inputs, 0, inputs.size());
    file = core.save_file();
  }
  const scores::BestScores after_one = table_in(file);
  ASSERT_EQ(after_one.of(Normal).size(), 1u);
  EXPECT_GT(after_one.of(Normal)[0].score, 0u);
  EXPECT_TRUE(after_one.of(Cancer).empty());
  EXPECT_TRUE(scores::valid(after_one.of(Normal)[0].date));

  // The next load of the core, with the frontend's save file put in: the same game again,
  // played alike to the frame and the sample, and the table has both.
  Frontend core;
  core.load_save_file(file);
  const Played again = play(core, inputs, 0, inputs.size());
  EXPECT_EQ(again.screens, first.screens);
  EXPECT_EQ(again.audio, first.audio);
  const scores::BestScores after_two = table_in(core.save_file());
  ASSERT_EQ(after_two.of(Normal).size(), 2u);
  EXPECT_EQ(after_two.of(Normal)[1].score, after_one.of(Normal)[0].score);
  EXPECT_TRUE(core.messages.empty());
}

// A state loaded in another load of the core replays its session: the games in it were kept
// when they were played.
TEST(LibretroScores, AReplayedSessionKeepsNoGameAgain) {
  const std::vector<std::uint16_t> inputs = a_game_to_its_death();
  std::vector<std::uint8_t> state;
  std::vector<std::uint8_t> one_game;
  {
    Frontend core;
    play(core, inputs, 0, inputs.size());
    state = core.save();
    one_game = core.save_file();
  }
  ASSERT_EQ(table_in(one_game).of(Normal).size(), 1u);
  Frontend another;
  another.load_save_file(one_game);
  ASSERT_TRUE(another.load(state));
  EXPECT_EQ(another.log.back().find("from its snapshot"), std::string::npos);
  another.run(0, 2 * second);
  EXPECT_EQ(another.save_file(), one_game);
}

// A state is the game's, the table the player's: a load back to before a game keeps the game
// in the table, and the same game played again to the same frame is not kept twice. A game
// that a load takes back within a second (run-ahead's frames, a quick rewind) is not kept.
TEST(LibretroScores, StatesLoadedNeverTakeAGameFromTheTable) {
  const std::vector<std::uint16_t> inputs = a_game_to_its_death();
  Frontend core;
  play(core, inputs, 0, 450);
  const std::vector<std::uint8_t> before_death = core.save();
  play(core, inputs, 450, inputs.size());
  const scores::BestScores kept = table_in(core.save_file());
  ASSERT_EQ(kept.of(Normal).size(), 1u);

  ASSERT_TRUE(core.load(before_death));
  EXPECT_EQ(table_in(core.save_file()), kept);
  play(core, inputs, 450, inputs.size());
  EXPECT_EQ(table_in(core.save_file()), kept) << "the same game, to the same frame, again";

  // The frame in which the game ends, as the core's log says.
  core.reset();  // a new session: its games are new ones
  core.log.clear();
  play(core, inputs, 0, inputs.size());
  std::size_t death = 0;
  for (const std::string& line : core.log) {
    unsigned frame = 0;
    if (std::sscanf(line.c_str(), "[Vortelan] frame %u: a normal game ended", &frame) == 1) {
      death = frame;
    }
  }
  ASSERT_GT(death, 450u);
  ASSERT_EQ(table_in(core.save_file()).of(Normal).size(), 2u);

  // Run-ahead in one instance, the shown frames up to just before the death: each loaded, run,
  // and five more run past the death and taken back.
  core.reset();
  play(core, inputs, 0, death - 10);
  std::vector<std::vector<std::uint8_t>> states;  // from death - 10 on
  for (std::size_t f = death - 10; f < death; ++f) {
    states.push_back(core.save());
    core.run(inputs[f]);
  }
  for (std::size_t f = death - 10; f < death - 3; ++f) {
    ASSERT_TRUE(core.load(states[f - (death - 10)]));
    play(core, inputs, f, f + 6);
  }
  ASSERT_TRUE(core.load(states.back()));
  EXPECT_EQ(table_in(core.save_file()).of(Normal).size(), 2u)
      << "no game kept by frames that a load took back before its second was up";
  // Played on otherwise, Space let go before the death: the game goes on, and none has ended.
  std::vector<std::uint16_t> spared = inputs;
  std::fill(spared.begin() + static_cast<std::ptrdiff_t>(death - 10), spared.end(), 0);
  ASSERT_TRUE(core.load(states.front()));
  play(core, spared, death - 10, death + 2 * second);
  EXPECT_EQ(table_in(core.save_file()).of(Normal).size(), 2u) << "a game that never ended";
  // Played on as before: the death is this session's first, kept a second later.
  ASSERT_TRUE(core.load(states.back()));
  play(core, inputs, death - 1, death + second - 1);
  EXPECT_EQ(table_in(core.save_file()).of(Normal).size(), 2u);
  core.run(inputs[death + second - 1]);
  EXPECT_EQ(table_in(core.save_file()).of(Normal).size(), 3u);
}

TEST(LibretroScores, ADamagedSaveFileIsKeptAsideAndANewTableStarted) {
  std::vector<std::uint8_t> damaged(save_memory::size, 0);
  const std::string text = "VORTBEST but not a table";
  std::copy(text.begin(), text.end(), damaged.begin());
  damaged[save_memory::table_size - 1] = 0x5A;

  Frontend core;
  core.load_save_file(damaged);
  core.run();
  ASSERT_EQ(core.messages.size(), 1u);
  EXPECT_NE(core.messages[0].find("kept aside"), std::string::npos) << core.messages[0];
  EXPECT_TRUE(std::any_of(core.log.begin(), core.log.end(), [](const std::string& line) {
    return line.find("cannot be understood") != std::string::npos;
  }));
  const std::vector<std::uint8_t> file = core.save_file();
  EXPECT_TRUE(std::equal(damaged.begin(), damaged.begin() + save_memory::table_size,
                         file.begin() + save_memory::table_size))
      << "the damaged table is in the second half, byte for byte";
  EXPECT_TRUE(table_in(file).empty());

  const std::vector<std::uint16_t> inputs = a_game_to_its_death();
  play(core, inputs, 1, inputs.size());
  EXPECT_EQ(table_in(core.save_file()).of(Normal).size(), 1u);
  EXPECT_EQ(core.messages.size(), 1u);
}

// The language is taken at the next start, and the frontend's message says so in it; other
// options apply at once, with nothing to say.
TEST(LibretroNotices, ALanguageChosenSaysItIsForTheNextStart) {
  Frontend core;
  core.run(0, 5);
  core.set_option("vortelan_language", "en");
  core.run();
  core.set_option("vortelan_speaker_filter", "disabled");
  core.run();
  core.set_option("vortelan_language", "sl");
  core.run();
  EXPECT_EQ(core.messages,
            (std::vector<std::string>{"FROM THE NEXT START", "VELJA OD NASLEDNJEGA ZAGONA"}));
}

}  // namespace
}  // namespace vortelan
