#pragma once

#include <cstddef>
#include <cstdint>

namespace vortelan {

enum class Language : std::uint8_t { Slovenian, English };

// Every text the game shows, in one language: code page 852 bytes, NUL-terminated. Each line
// fits the screen's 40 columns, and the two labels are eight characters wide, so the number
// fields beside them stand at the same place in every language.
struct GameTexts {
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
};

// The texts of the language chosen for this run (Slovenian until another is chosen).
extern const GameTexts* texts;

// The host chooses once, before the program starts; the choice outlasts a restart of the
// program on the same PC.
void select_language(Language language);

const GameTexts& texts_of(Language language);

// "sl" or "en", in either case; false for anything else. The first reads `length` characters,
// NUL or not, so a code within a longer text is read as it stands; the second a C string.
bool language_from_code(const char* code, std::size_t length, Language& language);
bool language_from_code(const char* code, Language& language);
const char* language_code(Language language);

}  // namespace vortelan
