/*
 * Holds the game's wording in two constant tables and a pointer to the one in use, so a change of
 * language only moves the pointer. Both forms of language_from_code end in the same length-checked
 * comparison. Looking up a table or a code treats any value but English as Slovenian.
 */
#include "game/texts.hpp"

#include "draw/code_page_852.hpp"
#include "machine/static_data.hpp"

namespace vortelan {

namespace {

// The initialisers must keep the order of GameTexts, and a member left out would be a null
// pointer. Č is a single byte in code page 852, so score_label needs two spaces to reach eight
// characters.
constexpr GameTexts slovenian = {
    .sound_question = "ŽELITE ZVOK?"_cp852,
    .sound_answers = "1: DA, 2: NE"_cp852,
    .credit_line = "Različica za današnje računalnike"_cp852,
    .title_prompt = "PRITISNITE PRESLEDNICO..."_cp852,
    .normal_mode_line = "PRITISNITE 1 ZA NAVADEN NAČIN"_cp852,
    .cancer_mode_line = "ALI 2 ZA RAKAV NAČIN"_cp852,
    .score_label = "TOČKE:  "_cp852,
    .record_label = "REKORD: "_cp852,
    .death_caption = "UMRLI STE"_cp852,
    .new_record = "NOV REKORD!"_cp852,
    .warning_heading = "MINISTER ZA ZDRAVSTVO OPOZARJA:"_cp852,
    .warning_harm = "KAJENJE ŠKODUJE VAM IN LJUDEM OKOLI VAS."_cp852,
    .warning_help = "OPUSTITE KAJENJE: POKLIČITE 080 27 77."_cp852,
};

// warning_harm has exactly 40 characters in both tables and so starts at x = 0 when centred; a
// 41st would put the start at -4.
constexpr GameTexts english = {
    .sound_question = "DO YOU WANT SOUND?"_cp852,
    .sound_answers = "1: YES, 2: NO"_cp852,
    .credit_line = "A version for today's computers"_cp852,
    .title_prompt = "PRESS THE SPACE BAR..."_cp852,
    .normal_mode_line = "PRESS 1 FOR NORMAL MODE"_cp852,
    .cancer_mode_line = "OR 2 FOR CANCER MODE"_cp852,
    .score_label = "SCORE:  "_cp852,
    .record_label = "RECORD: "_cp852,
    .death_caption = "YOU DIED"_cp852,
    .new_record = "NEW RECORD!"_cp852,
    .warning_heading = "THE MINISTER OF HEALTH WARNS:"_cp852,
    .warning_harm = "SMOKING HARMS YOU AND PEOPLE AROUND YOU."_cp852,
    .warning_help = "QUIT SMOKING: CALL 080 27 77."_cp852,
};

char lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether the text is the two-letter code, in either case.
bool is_code(const char* text, std::size_t length, const char* code) {
  // The length is tested first, so a shorter text is not read past its end. Only the text is
  // lowered: code must be given in lower case.
  return length == 2 && lower(text[0]) == code[0] && lower(text[1]) == code[1];
}

}  // namespace

VORTELAN_STATIC_DATA const GameTexts* texts = &slovenian;

const GameTexts& texts_of(Language language) {
  return language == Language::English ? english : slovenian;
}

void select_language(Language language) {
  texts = &texts_of(language);
}

// On false, language keeps the value it had.
bool language_from_code(const char* code, std::size_t length, Language& language) {
  if (is_code(code, length, "sl")) {
    language = Language::Slovenian;
    return true;
  }
  if (is_code(code, length, "en")) {
    language = Language::English;
    return true;
  }
  return false;
}

bool language_from_code(const char* code, Language& language) {
  // Counting stops at 3, enough to refuse a longer text: "english" counts as 3 and fails.
  std::size_t length = 0;
  while (length <= 2 && code[length] != '\0') ++length;
  return language_from_code(code, length, language);
}

const char* language_code(Language language) {
  return language == Language::English ? "en" : "sl";
}

}  // namespace vortelan
