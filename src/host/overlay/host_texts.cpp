/*
 * Holds two complete sets of constant texts, one Slovenian and one English, and picks one by
 * language. The _cp852 literals fix the text at compile time as code page 852, where a letter is
 * one byte, even Č, Š and Ž. So a text's length in bytes is also its width in columns, and runs of
 * spaces can line up the help pages. Both tables fill the same structure, and their arrays are
 * read by the same indices, so a text added, removed or moved in one needs the same change in the
 * other.
 */
#include "host/overlay/host_texts.hpp"

#include "draw/code_page_852.hpp"

namespace vortelan::overlay {

namespace {

// A field of HostTexts left out here can still compile and would be a null pointer, so a new field
// needs its text in both tables, in the order of the declarations, which designated initialisers
// must follow. Each help page fills its 16 lines exactly: a 17th does not compile, while a missing
// one leaves a null pointer at the end of the page. The values 1, 2 and ESC in the controller's
// list start after 30 characters: " LEVI GUMB, KRIŽ LEVO:" takes 22, so 8 spaces follow it.
constexpr HostTexts slovenian = {
    .paused = "PREMOR"_cp852,

    .menu_title = "VORTELAN"_cp852,
    .resume = "NADALJUJ"_cp852,
    .volume = "GLASNOST"_cp852,
    .speaker_filter = "FILTER ZVOČNIKA"_cp852,
    .fullscreen = "CELOTEN ZASLON"_cp852,
    .picture = "SLIKA"_cp852,
    .sharp = "OSTRA"_cp852,
    .fill = "ČEZ OKNO"_cp852,
    .pixels = "PIKSLI"_cp852,
    .four_by_three = "4:3"_cp852,
    .square = "KVADRATNI"_cp852,
    .scanlines = "VRSTICE ZASLONA"_cp852,
    .language = "JEZIK"_cp852,
    .keys = "TIPKE"_cp852,
    .best_scores = "NAJBOLJŠI REZULTATI"_cp852,
    .how_to_play = "NAVODILA"_cp852,
    .quit = "KONČAJ"_cp852,
    .on = "DA"_cp852,
    .off = "NE"_cp852,
    .back = "NAZAJ"_cp852,
    .language_names = {"SLOVENŠČINA"_cp852, "ENGLISH"_cp852},

    .game_keys = {"PRESLEDNICA"_cp852, "ESC"_cp852, "1"_cp852, "2"_cp852},
    .default_keys = "PRIVZETE TIPKE"_cp852,
    .press_a_key = "PRITISNITE NOVO TIPKO ZA"_cp852,
    .to_cancel = "ESC: PREKLIČI"_cp852,

    .modes = {"NAVADEN NAČIN"_cp852, "RAKAV NAČIN"_cp852},
    .no_scores_yet = "ŠE NI REZULTATOV"_cp852,
    .other_mode = "< > DRUGI NAČIN"_cp852,

    .help = {{
        {
            "DRŽITE PRESLEDNICO IN POSTAVICA KADI:"_cp852,
            "MERILO SE POLNI OB NARAŠČAJOČEM TONU."_cp852,
            "SPUSTITE, IN MERILO SE PRIŠTEJE"_cp852,
            "TOČKAM. POLNO MERILO POSTAVICO UBIJE."_cp852,
            ""_cp852,
            "1, 2: ZVOK DA ALI NE OB ZAČETKU,"_cp852,
            "      NAČIN IGRE PO NASLOVU."_cp852,
            "ESC:  OPOZORILO, NATO KONEC."_cp852,
            ""_cp852,
            "NAVADEN NAČIN: BREZ ČASOVNE MEJE;"_cp852,
            "VSAK DIM NAPOLNI MERILO HITREJE."_cp852,
            "RAKAV NAČIN: VSAK DIM SE ZAČNE POČASI"_cp852,
            "IN POSPEŠUJE; IGRA TRAJA 60 SEKUND."_cp852,
            ""_cp852,
            "TIPKE IGRE LAHKO ZAMENJATE: MENI,"_cp852,
            "TIPKE."_cp852,
        },
        {
            "NA KRMILNIKU:"_cp852,
            " SPODNJI GUMB, DESNI PROŽILEC: PRESL."_cp852,
            " LEVI GUMB, KRIŽ LEVO:        1"_cp852,
            " ZGORNJI GUMB, KRIŽ DESNO:    2"_cp852,
            " DESNI GUMB, BACK:            ESC"_cp852,
            " START:                       PREMOR"_cp852,
            " BACK+START, GUMB SREDI:      MENI"_cp852,
            ""_cp852,
            "TIPKE OKNA:"_cp852,
            " F1:                          MENI"_cp852,
            " P, PAUSE:                    PREMOR"_cp852,
            " F11, ALT+ENTER:        CELOTEN ZASLON"_cp852,
            " F12:                   SLIKA ZASLONA"_cp852,
            ""_cp852,
            "V MENIJU: PUŠČICE, ENTER, ESC, MIŠKA"_cp852,
            "ALI KRIŽ, SPODNJI IN DESNI GUMB."_cp852,
        },
    }},
    .next_page = "< > DRUGA STRAN"_cp852,

    .screenshot_saved = "SLIKA ZASLONA SHRANJENA:"_cp852,
    .in_full_screen = "CELOTEN ZASLON"_cp852,
    .in_a_window = "V OKNU"_cp852,
    .from_the_next_start = "VELJA OD NASLEDNJEGA ZAGONA"_cp852,
    .key_in_use = " JE ŽE V RABI"_cp852,
    .key_is_windows = " JE TIPKA OKNA"_cp852,
    .default_keys_back = "PRIVZETE TIPKE SO NAZAJ"_cp852,
    .pad_connected = "KRMILNIK PRIKLJUČEN"_cp852,
    .pad_gone = "KRMILNIK ODKLJUČEN"_cp852,
};

// The entries of language_names, game_keys, modes and help stand in the same order as in the
// Slovenian table, because an index means the same in either language. Here the controller's
// values start after 31 characters, the width of " BOTTOM BUTTON, RIGHT TRIGGER: ", so a longer
// label means padding the other lines again. key_in_use and key_is_windows begin with a space
// since they follow a key's name: " IS THE WINDOW'S OWN KEY" takes 24 of the 40 columns and leaves
// 16 for the name.
constexpr HostTexts english = {
    .paused = "PAUSED"_cp852,

    .menu_title = "VORTELAN"_cp852,
    .resume = "RESUME"_cp852,
    .volume = "VOLUME"_cp852,
    .speaker_filter = "SPEAKER FILTER"_cp852,
    .fullscreen = "FULL SCREEN"_cp852,
    .picture = "PICTURE"_cp852,
    .sharp = "SHARP"_cp852,
    .fill = "FILL"_cp852,
    .pixels = "PIXELS"_cp852,
    .four_by_three = "4:3"_cp852,
    .square = "SQUARE"_cp852,
    .scanlines = "SCANLINES"_cp852,
    .language = "LANGUAGE"_cp852,
    .keys = "KEYS"_cp852,
    .best_scores = "BEST SCORES"_cp852,
    .how_to_play = "HOW TO PLAY"_cp852,
    .quit = "QUIT"_cp852,
    .on = "ON"_cp852,
    .off = "OFF"_cp852,
    .back = "BACK"_cp852,
    .language_names = {"SLOVENŠČINA"_cp852, "ENGLISH"_cp852},

    .game_keys = {"SPACE"_cp852, "ESC"_cp852, "1"_cp852, "2"_cp852},
    .default_keys = "DEFAULT KEYS"_cp852,
    .press_a_key = "PRESS THE NEW KEY FOR"_cp852,
    .to_cancel = "ESC: CANCEL"_cp852,

    .modes = {"NORMAL MODE"_cp852, "CANCER MODE"_cp852},
    .no_scores_yet = "NO SCORES YET"_cp852,
    .other_mode = "< > THE OTHER MODE"_cp852,

    .help = {{
        {
            "HOLD SPACE AND THE FIGURE SMOKES: THE"_cp852,
            "GAUGE FILLS WITH A RISING TONE. LET GO"_cp852,
            "AND THE GAUGE IS ADDED TO THE SCORE."_cp852,
            "A FULL GAUGE KILLS THE FIGURE."_cp852,
            ""_cp852,
            "1, 2: SOUND ON OR OFF AT THE START,"_cp852,
            "      THE MODE AFTER THE TITLE."_cp852,
            "ESC:  THE HEALTH WARNING, THEN THE END"_cp852,
            ""_cp852,
            "NORMAL MODE: NO TIME LIMIT; EACH PUFF"_cp852,
            "FILLS THE GAUGE FASTER THAN THE LAST."_cp852,
            "CANCER MODE: EVERY PUFF STARTS SLOWLY"_cp852,
            "AND SPEEDS UP; A GAME LASTS 60 SECONDS"_cp852,
            ""_cp852,
            "THE GAME'S KEYS CAN BE CHANGED: MENU,"_cp852,
            "KEYS."_cp852,
        },
        {
            "ON A GAME CONTROLLER:"_cp852,
            " BOTTOM BUTTON, RIGHT TRIGGER: SPACE"_cp852,
            " LEFT BUTTON, D-PAD LEFT:      1"_cp852,
            " TOP BUTTON, D-PAD RIGHT:      2"_cp852,
            " RIGHT BUTTON, BACK:           ESC"_cp852,
            " START:                        PAUSE"_cp852,
            " BACK+START, GUIDE:            MENU"_cp852,
            ""_cp852,
            "THE WINDOW'S KEYS:"_cp852,
            " F1:                           MENU"_cp852,
            " P, PAUSE:                     PAUSE"_cp852,
            " F11, ALT+ENTER:         FULL SCREEN"_cp852,
            " F12:                     SCREENSHOT"_cp852,
            ""_cp852,
            "IN THE MENU: ARROWS, ENTER, ESC, MOUSE"_cp852,
            "OR A PAD'S D-PAD, BOTTOM AND RIGHT."_cp852,
        },
    }},
    .next_page = "< > THE OTHER PAGE"_cp852,

    .screenshot_saved = "SCREENSHOT SAVED:"_cp852,
    .in_full_screen = "FULL SCREEN"_cp852,
    .in_a_window = "IN A WINDOW"_cp852,
    .from_the_next_start = "FROM THE NEXT START"_cp852,
    .key_in_use = " IS IN USE ALREADY"_cp852,
    .key_is_windows = " IS THE WINDOW'S OWN KEY"_cp852,
    .default_keys_back = "THE DEFAULT KEYS ARE BACK"_cp852,
    .pad_connected = "CONTROLLER CONNECTED"_cp852,
    .pad_gone = "CONTROLLER DISCONNECTED"_cp852,
};

}  // namespace

// Whatever is not English gets Slovenian, so a further language would show Slovenian texts until
// it has its own table and its own case here, and language_names has room for its name. The
// reference is to a constant that lives as long as the program: callers may keep it and its
// pointers, and must ask again when the language changes.
const HostTexts& host_texts(Language language) {
  return language == Language::English ? english : slovenian;
}

}  // namespace vortelan::overlay
