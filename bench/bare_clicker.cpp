// The least a clicker can do, for bench/replay.sh to measure the feeder against: it knows each
// roll's cell in advance and presses it the moment the dialog is shown. It reads a dialog's picture
// only the first time a dialog of that size shows (the opening roll's dialog and a later roll's
// differ), and from then on presses the cell the grid found then gives, unread; it leaves the
// pointer off the dialog as the feeder does. Takes the rolls of a dice file in order, the first as
// the opening roll written (as the feeder does), and ends after the last.
//   bare_clicker DICE_FILE
#include "app/dice_dialog.h"
#include "core/roll.h"

#include <X11/Xlib.h>

#include <cstdio>
#include <map>
#include <utility>
#include <variant>
#include <vector>

namespace {

std::vector<Roll> rolls_of(const char *path) {
    std::vector<Roll> rolls;
    if (std::FILE *file = std::fopen(path, "r")) {
        for (int value; std::fscanf(file, "%d", &value) == 1;) {
            if (const std::optional<Roll> roll = decode_roll(value)) {
                rolls.push_back(*roll);
            }
        }
        std::fclose(file);
    }
    return rolls;
}

using Size = std::pair<std::int32_t, std::int32_t>;

// The window's place and size, and the screen's, asked on a connection of this program's own: no
// pixel read. On Xvfb without a window manager the window is its own top-level window.
bool place_of(Display *display, DialogHandle window, WindowView &view) {
    Window root, child;
    int x, y;
    unsigned width, height, border, depth;
    if (!XGetGeometry(display, window, &root, &x, &y, &width, &height, &border, &depth) ||
        !XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child)) {
        return false;
    }
    view.area = {{x, y}, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)};
    view.frame = {x, y, view.area.width, view.area.height};
    view.top_level = window;
    view.screen = {0, 0, DisplayWidth(display, DefaultScreen(display)),
                   DisplayHeight(display, DefaultScreen(display))};
    return true;
}

} // namespace

int main(int argc, char **argv) {
    Display *display = XOpenDisplay(nullptr);
    if (argc != 2 || display == nullptr || open_desktop() != nullptr) {
        std::fputs("usage: bare_clicker DICE_FILE (on a display)\n", stderr);
        return 2;
    }
    const std::vector<Roll> rolls = rolls_of(argv[1]);
    std::map<Size, DialogShown> known; // the grid and kind of each size of dialog, read once
    std::optional<std::pair<DialogHandle, std::uint32_t>> pressed;
    WindowView view;
    DialogLookup lookup;
    for (std::size_t next = 0; next < rolls.size();) {
        const WindowSearch search = find_dice_dialog(lookup, 0);
        if (search.link == Link::lost) {
            return 1;
        }
        if (search.window && pressed != std::pair(*search.window, search.shown)) {
            const bool placed = place_of(display, *search.window, view);
            const Size size{view.area.width, view.area.height};
            if (placed && known.count(size) == 0) {
                PlaceWait placed_already{true, std::nullopt};
                const auto read = read_dialog(*search.window, view, placed_already);
                if (const DialogShown *shown = std::get_if<DialogShown>(&read)) {
                    known.emplace(size, *shown);
                }
            }
            if (const auto at = known.find(size); placed && at != known.end()) {
                DialogShown shown = at->second;
                shown.area = view.area;
                const Cell cell = cell_for(rolls[next], shown.kind);
                const ClientPoint point = cell_point(shown.grid, cell);
                const Aim aim{{view.area.origin.x + point.x, view.area.origin.y + point.y}, cell};
                PointerAfter after;
                if (enter_roll(*search.window, view, shown, aim, after) == ClickOutcome::pressed) {
                    pressed = std::pair(*search.window, search.shown);
                    ++next;
                }
            }
        }
        wait_for_news(1000);
        if (const int asked = ending_asked()) {
            end_as_asked(asked);
        }
    }
    return 0;
}
