#include "app/dialog_titles.h"

#include <algorithm>

bool known_title(std::string_view title) {
    return std::any_of(std::begin(KNOWN_TITLES), std::end(KNOWN_TITLES),
                       [&](const char *known) { return title == known; });
}

Verdict judge_window(std::string_view title, bool programs, bool dialog) {
    if (known_title(title)) {
        return Verdict::dice_dialog;
    }
    return programs && dialog ? Verdict::if_grid_shows : Verdict::not_dice_dialog;
}
