#include "app/dice_dialog.h"

#include "vision/pointer_way.h"

#include <algorithm>

namespace {

constexpr WindowQuery DICE_DIALOG_QUERY{KNOWN_TITLES, DICE_DIALOG_PROGRAM};

// Whether the read shows the dice grid: a dialog shown, or one whose grid is in view though not
// which roll it asks for.
bool shows_grid(const std::variant<DialogShown, Refusal> &read) {
    return std::holds_alternative<DialogShown>(read) || std::get<Refusal>(read) == Refusal::unclear;
}

// Reads the dialog for its grid, and keeps the verdict once there is one: the grid seen; or none
// in a picture of the whole dialog once it has had UNKNOWN_WATCH_MS to draw itself; or the window
// gone. Until then it is read again soon (while it may be drawing itself), or at the next look
// (while part of it is hidden).
void read_for_grid(Unknown &unknown, WindowView &view, std::int64_t now) {
    view_window(unknown.window, view);
    if (view.state == WindowView::State::shown) {
        view_pixels(unknown.window, view);
    }
    if (view.state != WindowView::State::shown) {
        unknown.settled = true;
        return;
    }
    const std::variant<DialogShown, Refusal> read = read_view(view);
    if (shows_grid(read)) {
        unknown.grid = unknown.settled = true;
        return;
    }
    const Refusal why = std::get<Refusal>(read);
    if (why == Refusal::covered || why == Refusal::off_screen) {
        unknown.read_at = now;
        return;
    }
    if (now - unknown.since >= UNKNOWN_WATCH_MS) {
        unknown.settled = true;
        return;
    }
    const bool eager = unknown.retry == 0 || now - unknown.since < UNKNOWN_EAGER_MS;
    unknown.retry = eager ? UNKNOWN_RETRY_MS : 2 * unknown.retry;
    unknown.read_at = std::min(now + unknown.retry, unknown.since + UNKNOWN_WATCH_MS);
}

// The verdict kept on this appearance of the window, read again when it is due; a new
// appearance is read at once.
Unknown &judged(DialogLookup &lookup, const WindowFound &window, std::int64_t now) {
    const auto at =
        std::find_if(lookup.unknown.begin(), lookup.unknown.end(), [&](const Unknown &u) {
            return u.window == window.window && u.shown == window.shown;
        });
    Unknown &unknown =
        at != lookup.unknown.end()
            ? *at
            : lookup.unknown.emplace_back(Unknown{window.window, window.shown, now, now});
    if (!unknown.settled && now >= unknown.read_at) {
        read_for_grid(unknown, lookup.view, now);
    }
    return unknown;
}

// The verdicts on windows no longer found are dropped: a window found again is a new appearance.
void forget_gone(DialogLookup &lookup) {
    std::erase_if(lookup.unknown, [&](const Unknown &u) {
        return std::none_of(lookup.found.begin(), lookup.found.end(), [&](const WindowFound &w) {
            return w.window == u.window && w.shown == u.shown;
        });
    });
}

} // namespace

WindowSearch find_dice_dialog(DialogLookup &lookup, std::int64_t now) {
    if (find_windows(DICE_DIALOG_QUERY, lookup.found) == Link::lost) {
        WindowSearch lost;
        lost.link = Link::lost;
        return lost;
    }
    forget_gone(lookup);
    WindowSearch search;
    for (const WindowFound &window : lookup.found) {
        const Verdict verdict = judge_window(window.title, window.programs, window.dialog);
        if (verdict == Verdict::not_dice_dialog) {
            continue;
        }
        bool by_grid = false;
        if (verdict == Verdict::if_grid_shows) {
            const Unknown &unknown = judged(lookup, window, now);
            if (!unknown.grid) {
                if (!unknown.settled && unknown.read_at > now) {
                    search.look_again_at =
                        std::min(search.look_again_at.value_or(unknown.read_at), unknown.read_at);
                }
                continue;
            }
            by_grid = true;
        }
        search.window = window.window;
        search.shown = window.shown;
        search.title = window.title;
        search.by_grid = by_grid;
        return search;
    }
    return search;
}

bool placed_by_desktop(const WindowView &view) {
    if (const std::optional<ScreenPoint> told = view.told_place;
        told && told->x == view.area.origin.x && told->y == view.area.origin.y) {
        return true;
    }
    if (view.framed) {
        const bool held =
            view.frame.width >= view.area.width && view.frame.height >= view.area.height;
        const bool in_corner = view.frame.x == view.screen.x && view.frame.y == view.screen.y;
        return held && (!in_corner || view.frame_shown_small);
    }
    return !view.focus_marked || view.focused;
}

std::variant<DialogShown, Refusal> read_dialog(DialogHandle dialog, WindowView &view,
                                               PlaceWait &wait) {
    view_window(dialog, view);
    if (view.state != WindowView::State::shown) {
        return view.state == WindowView::State::lost ? Refusal::lost : Refusal::gone;
    }
    if (!wait.over && !placed_by_desktop(view)) {
        if (view.framed && wait.asked != view.changes) {
            ask_to_draw(dialog, view.area);
            wait.asked = view.changes;
        }
        return Refusal::unplaced;
    }
    if (runs_above(view.owner_integrity, view.own_integrity)) {
        return Refusal::elevated;
    }
    view_pixels(dialog, view);
    if (view.state != WindowView::State::shown) {
        return view.state == WindowView::State::lost ? Refusal::lost : Refusal::gone;
    }
    return read_view(view);
}

ClickOutcome enter_roll(DialogHandle dialog, const WindowView &view, const DialogShown &shown,
                        const Aim &aim, PointerAfter &after) {
    const PointerPlan plan{view.frame, view.top_level,
                           ways_off(view.frame, view.screen, aim.target)};
    return click_window(dialog, shown.area, aim.target, plan, after);
}
