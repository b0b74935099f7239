// Compiled, never linked, by the font's CTest checks. As it stands every text here is good;
// each VORTELAN_REJECT_... definition adds one text that must not compile.

#include "draw/code_page_852.hpp"

using namespace vortelan::cp852_literals;

extern const char* const good_texts[];
const char* const good_texts[] = {"TOČKE:  "_cp852, u8"ŽIVLJENJA: 3"_cp852, "☺ ░▒▓ ╔═╗ ■"_cp852,
                                  ""_cp852};

#if defined(VORTELAN_REJECT_UNMAPPED)
extern const char* const bad_text;
const char* const bad_text = "CENA: 5 €"_cp852;
#elif defined(VORTELAN_REJECT_NEWLINE)
extern const char* const bad_text;
const char* const bad_text = "KONEC\n"_cp852;
#elif defined(VORTELAN_REJECT_TRUNCATED)
extern const char* const bad_text;
const char* const bad_text = "TO\xC4"_cp852;
#elif defined(VORTELAN_REJECT_OVERLONG)
extern const char* const bad_text;
const char* const bad_text = "\xC0\xA0"_cp852;
#elif defined(VORTELAN_REJECT_NUL)
extern const char* const bad_text;
const char* const bad_text = "PRVI\0DRUGI"_cp852;
#endif
