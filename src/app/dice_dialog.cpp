#include "app/dice_dialog.h"

#include "vision/pointer_way.h"

WindowSearch find_dice_dialog() {
    return find_window(DICE_DIALOG_TITLE);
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
        return held && !in_corner;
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
