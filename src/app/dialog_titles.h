// The dice dialog's title in each language GNU Backgammon ships, and which window is the dialog.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

// The title in English, the program's own language.
inline constexpr char DICE_DIALOG_TITLE[] = "GNU Backgammon - Dice";

// The dialog's title in a language, as the program's translation gives it.
struct DialogTitle {
    const char *languages;
    const char *title;
};

// The titles of GNU Backgammon 1.07's translations, exactly as they are (msgunfmt
// /usr/share/locale/LANGUAGE/LC_MESSAGES/gnubg.mo, msgid "GNU Backgammon - Dice"): cs writes an
// en dash, tr a full stop, ro names the program otherwise. The other languages it ships keep the
// English title.
inline constexpr DialogTitle DICE_DIALOG_TITLES[] = {
    {"en, en_GB, el, is, ru", DICE_DIALOG_TITLE},
    {"cs", "GNU Backgammon – Kostky"},
    {"da", "GNU Backgammon - Terninger"},
    {"de", "GNU Backgammon - Würfel"},
    {"es", "GNU Backgammon - Dados"},
    {"fi", "GNU Backgammon - Aseta nopat"},
    {"fr", "GNU Backgammon - Dés"},
    {"it", "GNU Backgammon - Dadi"},
    {"ja", "GNU Backgammon - ダイス"},
    {"ro", "Table GNU - Zaruri"},
    {"tr", "GNU Backgammon . Zar"},
};

// The titles alone, as a lookup asks for them.
inline constexpr auto KNOWN_TITLES = [] {
    std::array<const char *, std::size(DICE_DIALOG_TITLES)> titles{};
    for (std::size_t i = 0; i < titles.size(); ++i) {
        titles[i] = DICE_DIALOG_TITLES[i].title;
    }
    return titles;
}();

// The program whose dialog it is, as a lookup names it (desktop.h, WindowQuery).
inline constexpr char DICE_DIALOG_PROGRAM[] = "gnubg";

// Whether `title` is the dialog's in a language the program ships.
bool known_title(std::string_view title);

// What a window is, by what the window system tells of it: titled as the dialog in a language
// the program ships, it is the dice dialog, whichever program shows it; a dialog of the program's
// own under any other title (a translation the tool has not heard of) is the dice dialog when its
// pixels show the dice grid; any other window never is.
enum class Verdict { dice_dialog, if_grid_shows, not_dice_dialog };
Verdict judge_window(std::string_view title, bool programs, bool dialog);
