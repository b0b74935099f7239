// The best scores as the windowed hosts keep them: in the system's file, game by game, a
// damaged file set aside and never lost, and the page of them in the menu.
#include "host/realtime/stored_scores.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "host/realtime/windowed_main.hpp"
#include "host/scores/scores_text.hpp"
#include "realtime/fake_system.hpp"

namespace vortelan::realtime {
namespace {

using testing::FakeSystem;
using Lines = std::vector<std::string>;

constexpr scores::Date day{2027, 1, 2};

TEST(StoredScores, AreWrittenAfterEachGameThatIsAmongTheBest) {
  FakeSystem system;
  auto& files = system.memory();
  std::ostringstream warnings;
  StoredScores stored = StoredScores::load(files, warnings);
  EXPECT_TRUE(stored.keeping());
  stored.record(Normal, 0, day, warnings);
  EXPECT_EQ(files.text.count("data/scores"), 0u) << "nothing to keep";
  stored.record(Normal, 120, day, warnings);
  stored.record(Cancer, 30, {2027, 1, 3}, warnings);
  EXPECT_EQ(warnings.str(), "");
  scores::BestScores expected;
  expected.add(Normal, 120, day);
  expected.add(Cancer, 30, {2027, 1, 3});
  EXPECT_EQ(files.text["data/scores"], scores::format_scores(expected));
  EXPECT_EQ(stored.table(), expected);
}

// Two windows at once: each game goes into the file as it is then, with the other's games.
TEST(StoredScores, AGameIsAddedToWhatAnotherRunWroteMeanwhile) {
  FakeSystem system;
  auto& files = system.memory();
  std::ostringstream warnings;
  StoredScores first = StoredScores::load(files, warnings);
  StoredScores second = StoredScores::load(files, warnings);
  first.record(Normal, 100, day, warnings);
  second.record(Normal, 50, day, warnings);
  first.record(Cancer, 7, day, warnings);
  scores::BestScores all;
  std::string error;
  ASSERT_TRUE(scores::parse_scores(files.text["data/scores"], all, error)) << error;
  ASSERT_EQ(all.of(Normal).size(), 2u);
  EXPECT_EQ(all.of(Normal)[1].score, 50u);
  EXPECT_EQ(all.of(Cancer).size(), 1u);
  EXPECT_EQ(warnings.str(), "");
}

TEST(StoredScores, ADamagedFileIsSetAsideOnceWithAWarningAndANewOneStarted) {
  FakeSystem system;
  auto& files = system.memory();
  files.text["data/scores"] = "normal lots 2027-01-02\n";
  files.text["data/scores.damaged"] = "an older one";
  std::ostringstream warnings;
  StoredScores stored = StoredScores::load(files, warnings);
  EXPECT_EQ(warnings.str(),
            "vortelan: the best scores in data/scores cannot be understood (line 1: not a score: "
            "'lots' (a whole number from 1 to 4294967295)); the file is kept as "
            "data/scores.damaged-2, and new scores are started\n");
  EXPECT_EQ(files.text["data/scores.damaged-2"], "normal lots 2027-01-02\n");
  EXPECT_EQ(files.text["data/scores.damaged"], "an older one");
  EXPECT_TRUE(stored.keeping());
  stored.record(Cancer, 9, day, warnings);
  EXPECT_EQ(files.text["data/scores"].substr(files.text["data/scores"].rfind("cancer")),
            "cancer 9 2027-01-02\n");
}

TEST(StoredScores, AFileThatCannotBeReadIsLeftAsItIsAndNothingIsKept) {
  FakeSystem system;
  auto& files = system.memory();
  files.unreadable = {"data/scores"};
  std::ostringstream warnings;
  StoredScores stored = StoredScores::load(files, warnings);
  EXPECT_EQ(warnings.str(),
            "vortelan: cannot read the best scores in data/scores (Permission denied); no scores "
            "are kept this time\n");
  EXPECT_FALSE(stored.keeping());
  stored.record(Normal, 100, day, warnings);
  EXPECT_EQ(files.text.count("data/scores"), 0u);
  EXPECT_TRUE(files.renames.empty());
}

// A damaged file that cannot be set aside is never written over.
TEST(StoredScores, ADamagedFileThatCannotBeSetAsideIsLeftAndNothingIsKept) {
  FakeSystem system;
  auto& files = system.memory();
  files.text["data/scores"] = "x";
  files.renames_refused = true;
  std::ostringstream warnings;
  StoredScores stored = StoredScores::load(files, warnings);
  EXPECT_EQ(warnings.str(),
            "vortelan: the best scores in data/scores cannot be understood (line 1: not a mode: "
            "'x' (normal or cancer)) nor set aside (cannot rename data/scores to "
            "data/scores.damaged); the file is left as it is, and no scores are kept this time\n");
  EXPECT_FALSE(stored.keeping());
  stored.record(Normal, 100, day, warnings);
  EXPECT_EQ(files.text["data/scores"], "x");
}

// Two games played in the window: the file has both, with the day, and the menu's page of the
// best scores shows them, each mode on its own page.
TEST(StoredScores, TwoGamesPlayedGiveTheFileAndThePageInTheMenu) {
  FakeSystem system;
  constexpr KeyPlace space{0x39, false}, one{0x02, false}, two{0x03, false};
  constexpr KeyPlace down{0x50, true}, right{0x4D, true};
  // The normal game: a puff of 26, then Space held to the death.
  system.key(294.627, one, 55);
  system.key(2'217.019, space, 55);
  system.key(2'766.274, one, 55);
  system.key(6'611.059, space, 1'647);
  system.key(11'005.098, space, 10'000);
  // After the death and its record, the cancer game: a puff, then held to the death.
  system.key(30'000, space, 55);
  system.key(31'000, two, 55);
  system.key(36'000, space, 1'500);
  system.key(40'000, space, 10'000);
  system.key(62'000, key_f1, 30);
  for (int i = 0; i < 9; ++i) system.key(62'100 + 50 * i, down, 20);
  system.key(62'600, key_enter, 20);
  std::string normal_row, cancer_row, cancer_mode;
  system.at(63'000,
            [&](WindowEvents&) { normal_row = testing::text_at_row(system.shown, 7, 1, 38); });
  system.key(63'100, right, 20);
  system.at(63'500, [&](WindowEvents&) {
    cancer_mode = testing::text_at_row(system.shown, 5, 1, 38);
    cancer_row = testing::text_at_row(system.shown, 7, 1, 38);
  });
  system.close_at(64'000);

  std::ostringstream warnings;
  StoredScores stored = StoredScores::load(system.memory(), warnings);
  Keeping keeping;
  keeping.scores = &stored;
  TimingLog log(nullptr);
  Settings run;
  play_in_window(system, run, run, nullptr, log, keeping);

  scores::BestScores kept;
  std::string error;
  ASSERT_TRUE(scores::parse_scores(system.memory().text["data/scores"], kept, error)) << error;
  ASSERT_EQ(kept.of(Normal).size(), 1u);
  ASSERT_EQ(kept.of(Cancer).size(), 1u);
  EXPECT_GE(kept.of(Normal)[0].score, 26u);
  EXPECT_GT(kept.of(Cancer)[0].score, 0u);
  EXPECT_EQ(kept.of(Cancer)[0].date, day);
  const auto row = [](const scores::Entry& entry) {
    char text[48];
    std::snprintf(text, sizeof text, "1. %10u   2027-01-02", static_cast<unsigned>(entry.score));
    return std::string(text);
  };
  EXPECT_EQ(normal_row, row(kept.of(Normal)[0]));
  EXPECT_EQ(cancer_mode, "RAKAV NAČIN");
  EXPECT_EQ(cancer_row, row(kept.of(Cancer)[0]));
  EXPECT_EQ(warnings.str(), "");
}

}  // namespace
}  // namespace vortelan::realtime
