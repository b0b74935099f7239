// The game's texts in each language: that every line fits the screen by the rules the screens
// are laid out by, and that a whole scripted session shows the chosen language's texts where
// the game draws them.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "draw/glyph_table.hpp"
#include "draw/text.hpp"
#include "game/texts.hpp"
#include "headless_support.hpp"

namespace vortelan {
namespace {

using testing::Shot;

// 320 pixels at 8 to a character.
constexpr int columns = 40;
// The death caption is drawn three times the size of the other texts.
constexpr int caption_scale = 3;

// The texts as they must appear on the screen, kept apart from the game's own table, so that a
// slip in either makes the session test fail.
struct Expected {
  Language language;
  const char* code;
  // UTF-8, as a player reads them.
  const char* sound_question;
  const char* sound_answers;
  const char* credit_line;
  const char* title_prompt;
  const char* normal_mode_line;
  const char* cancer_mode_line;
  const char* score_label;
  const char* record_label;
  const char* death_caption;
  const char* new_record;
  const char* warning_heading;
  const char* warning_harm;
  const char* warning_help;

  // gtest finds this by argument-dependent lookup and prints the code in place of the struct's
  // bytes.
  friend void PrintTo(const Expected& e, std::ostream* out) { *out << e.code; }
};

// The labels carry their padding: 8 characters of 8 pixels reach x = 64, where the number starts.
const Expected languages[] = {
    {Language::Slovenian, "sl", "ŽELITE ZVOK?", "1: DA, 2: NE", "Različica za današnje računalnike",
     "PRITISNITE PRESLEDNICO...", "PRITISNITE 1 ZA NAVADEN NAČIN", "ALI 2 ZA RAKAV NAČIN",
     "TOČKE:  ", "REKORD: ", "UMRLI STE", "NOV REKORD!", "MINISTER ZA ZDRAVSTVO OPOZARJA:",
     "KAJENJE ŠKODUJE VAM IN LJUDEM OKOLI VAS.", "OPUSTITE KAJENJE: POKLIČITE 080 27 77."},
    {Language::English, "en", "DO YOU WANT SOUND?", "1: YES, 2: NO",
     "A version for today's computers", "PRESS THE SPACE BAR...", "PRESS 1 FOR NORMAL MODE",
     "OR 2 FOR CANCER MODE", "SCORE:  ", "RECORD: ", "YOU DIED", "NEW RECORD!",
     "THE MINISTER OF HEALTH WARNS:", "SMOKING HARMS YOU AND PEOPLE AROUND YOU.",
     "QUIT SMOKING: CALL 080 27 77."},
};

class Languages : public ::testing::TestWithParam<Expected> {};

TEST_P(Languages, EveryLineFitsTheScreenAndTheLabelsAreEightWide) {
  const GameTexts& t = texts_of(GetParam().language);
  const char* lines[] = {t.sound_question,   t.sound_answers,    t.credit_line,  t.title_prompt,
                         t.normal_mode_line, t.cancer_mode_line, t.score_label,  t.record_label,
                         t.new_record,       t.warning_heading,  t.warning_harm, t.warning_help};
  for (const char* line : lines) {
    EXPECT_GT(text_length(line), 0) << line;
    EXPECT_LE(text_length(line), columns) << line;
  }
  // At three columns a character the caption has room for 13; UMRLI STE takes 27 columns.
  EXPECT_LE(text_length(t.death_caption) * caption_scale, columns) << t.death_caption;
  EXPECT_GT(text_length(t.death_caption), 0);
  // The number fields stand at x = 64 in every language.
  EXPECT_EQ(text_length(t.score_label), 8);
  EXPECT_EQ(text_length(t.record_label), 8);
}

TEST_P(Languages, CodesReadInEitherCaseAndNothingElse) {
  const Expected& e = GetParam();
  // Starts as the other language, so a reader that returns true without storing a result is
  // caught.
  Language read = e.language == Language::English ? Language::Slovenian : Language::English;
  ASSERT_TRUE(language_from_code(e.code, read));
  EXPECT_EQ(read, e.language);
  // In ASCII a capital is 32 below its small letter, so the codes in the table must be in small
  // letters: s, 115, becomes S, 83.
  const std::string upper = {static_cast<char>(e.code[0] - 32), static_cast<char>(e.code[1] - 32)};
  ASSERT_TRUE(language_from_code(upper.c_str(), read));
  EXPECT_EQ(read, e.language);
  EXPECT_STREQ(language_code(e.language), e.code);
  // Empty, too short, too long, padded or unknown; a valid code at the start is not enough.
  for (const char* bad : {"", "s", "e", "sl ", "eng", "english", "de", "SLO"}) {
    EXPECT_FALSE(language_from_code(bad, read)) << "'" << bad << "'";
  }
}

// Every pixel of the text, drawn at the scale centred as the death caption is, is set.
bool shows_caption(const Shot& shot, const char* text) {
  const int n = text_length(text);
  // Half the width is 4 * 3 = 12 pixels a character, and half the height is 12: YOU DIED, of 8
  // characters, starts at x 64 and y 88 and ends before x 256.
  const int left = 160 - 4 * n * caption_scale;
  const int top = 100 - 4 * caption_scale;
  for (int k = 0; k < n; ++k) {
    const unsigned code = static_cast<unsigned char>(text[k]);
    for (int r = 0; r < glyph_rows * caption_scale; ++r) {
      for (int b = 0; b < 8 * caption_scale; ++b) {
        // Dividing by the scale maps a block of 3 x 3 screen pixels to one bit of the glyph.
        const auto row = glyph_table[glyph_rows * code + r / caption_scale];
        if ((row & (0x80 >> (b / caption_scale))) == 0) continue;
        if (shot.pixel(left + 8 * caption_scale * k + b, top + r) == 0) return false;
      }
    }
  }
  return true;
}

// The README's tour: one shot of each screen, in one Normal game with a new record.
TEST_P(Languages, EachScreenOfASessionShowsTheLanguagesTexts) {
  const Expected& e = GetParam();
  const testing::TempDir dir;
  // One run writes the pictures for the whole test, so a failed run ends it here, before a missing
  // picture is loaded.
  const auto status = testing::run_headless(
      {"--headless", VORTELAN_TOUR_SCRIPT, "--language", e.code, "--shots", dir / "shots"});
  ASSERT_EQ(status.code, 0) << status.err;
  const auto shot = [&](const char* name) {
    return testing::load_shot(dir / (std::string("shots/") + name + ".png"));
  };

  const Shot question = shot("sound-question");
  // The expected text goes in for its length, which sets where reading starts; the comparison is
  // then with what the pixels say.
  EXPECT_EQ(question.centred(96, e.sound_question), e.sound_question);
  EXPECT_EQ(question.centred(104, e.sound_answers), e.sound_answers);

  const Shot title = shot("title");
  EXPECT_EQ(title.centred(120, e.credit_line), e.credit_line);
  EXPECT_EQ(title.centred(136, e.title_prompt), e.title_prompt);

  const Shot menu = shot("mode-menu");
  EXPECT_EQ(menu.centred(100, e.normal_mode_line), e.normal_mode_line);
  EXPECT_EQ(menu.centred(116, e.cancer_mode_line), e.cancer_mode_line);

  const Shot play = shot("play-mid-puff");
  const GameTexts& t = texts_of(e.language);
  EXPECT_TRUE(play.shows_text(0, 0, t.score_label));
  EXPECT_TRUE(play.shows_text(0, 8, t.record_label));
  EXPECT_EQ(play.number_at(64, 0), 0);

  const Shot death = shot("new-record");
  EXPECT_TRUE(shows_caption(death, t.death_caption));
  // The figure's body crosses the line, so its pixels are looked for rather than read.
  EXPECT_TRUE(death.shows_text(160 - 4 * text_length(t.new_record), 120, t.new_record));
  // The keys and their times are scripted, so the final score is a fixed number.
  EXPECT_EQ(death.number_at(64, 0), 46);
  const GameTexts& other =
      texts_of(e.language == Language::English ? Language::Slovenian : Language::English);
  // shows_caption ignores extra pixels, so a filled area would satisfy it; that the other
  // language's caption is not found rules this out.
  EXPECT_FALSE(shows_caption(death, other.death_caption));

  const Shot warning = shot("health-warning");
  EXPECT_EQ(warning.centred(80, e.warning_heading), e.warning_heading);
  EXPECT_EQ(warning.centred(96, e.warning_harm), e.warning_harm);
  EXPECT_EQ(warning.centred(104, e.warning_help), e.warning_help);
}

// The code becomes the end of the test's name, where gtest allows letters, digits and underscores;
// the codes in the table must differ.
INSTANTIATE_TEST_SUITE_P(Texts, Languages, ::testing::ValuesIn(languages),
                         [](const auto& info) { return std::string(info.param.code); });

TEST(Languages, ABadLanguageIsACommandLineError) {
  const testing::TempDir dir;
  // An empty value and a trailing space are refused too, though language_from_code takes EN.
  for (const char* bad : {"de", "", "EN ", "slovenian"}) {
    const auto status = testing::run_headless(
        {"--headless", VORTELAN_TOUR_SCRIPT, "--language", bad, "--shots", dir / "shots"});
    EXPECT_EQ(status.code, 2) << bad;
    EXPECT_NE(status.err.find("--language"), std::string::npos) << status.err;
    // The refusal comes before the shots folder is made.
    EXPECT_TRUE(dir.entries().empty()) << "nothing is written";
  }
  const auto missing = testing::run_headless({"--headless", VORTELAN_TOUR_SCRIPT, "--language"});
  EXPECT_EQ(missing.code, 2);
  // The two forms count as the same option, so the second is a repeat.
  const auto twice = testing::run_headless(
      {"--headless", VORTELAN_TOUR_SCRIPT, "--language", "en", "--language=sl"});
  EXPECT_EQ(twice.code, 2);
}

}  // namespace
}  // namespace vortelan
