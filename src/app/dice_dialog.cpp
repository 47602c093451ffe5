#include "app/dice_dialog.h"

#include "vision/pointer_way.h"

WindowSearch find_dice_dialog() {
    return find_window(DICE_DIALOG_TITLE);
}

std::variant<DialogShown, Refusal> read_dialog(DialogHandle dialog, WindowView &view) {
    view_window(dialog, view);
    if (view.state != WindowView::State::shown) {
        return view.state == WindowView::State::lost ? Refusal::lost : Refusal::gone;
    }
    if (runs_above(view.owner_integrity, view.own_integrity)) {
        return Refusal::elevated;
    }
    return read_view(view);
}

ClickOutcome enter_roll(DialogHandle dialog, const WindowView &view, const DialogShown &shown,
                        const Aim &aim, PointerAfter &after) {
    const PointerPlan plan{view.frame, view.top_level,
                           ways_off(view.frame, view.screen, aim.target)};
    return click_window(dialog, shown.area, aim.target, plan, after);
}
