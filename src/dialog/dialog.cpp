#include "dialog/dialog.h"

#include <algorithm>
#include <vector>

namespace {

bool inside(std::int32_t value, Span span) {
    return value >= span.begin && value < span.end;
}

std::int32_t middle(Span span) {
    return span.begin + (span.end - span.begin) / 2;
}

// Why a picture of the dialog shows no grid: a dialog just mapped may not have drawn itself
// yet; part of it may be hidden (under another window, off the screen), which may be what hides
// the grid; or it shows something else.
Refusal why_no_grid(const std::vector<Pixel> &pixels) {
    if (std::find(pixels.begin(), pixels.end(), UNREAD_PIXEL) != pixels.end()) {
        return Refusal::covered;
    }
    if (std::all_of(pixels.begin(), pixels.end(), [&](Pixel p) { return p == pixels[0]; })) {
        return Refusal::undrawn;
    }
    return Refusal::no_grid;
}

} // namespace

std::optional<DialogHandle> find_dice_dialog() {
    return find_window(DICE_DIALOG_TITLE);
}

ClientPoint fixed_point(Roll roll) {
    return {roll.first * COLUMN_PITCH + COLUMN_OFFSET, roll.second * ROW_PITCH + ROW_OFFSET};
}

std::optional<ClientPoint> roll_point(const std::optional<DiceGrid> &grid, std::int32_t width,
                                      std::int32_t height, Roll roll) {
    if (!is_dice_roll(roll)) {
        return std::nullopt;
    }
    const ClientPoint fixed = fixed_point(roll);
    if (!grid) {
        if (inside(fixed.x, {0, width}) && inside(fixed.y, {0, height})) {
            return fixed;
        }
        return std::nullopt;
    }
    const Span column = grid->columns[static_cast<std::size_t>(roll.first - 1)];
    const Span row = grid->rows[static_cast<std::size_t>(roll.second - 1)];
    if (inside(fixed.x, column) && inside(fixed.y, row)) {
        return fixed;
    }
    return ClientPoint{middle(column), middle(row)};
}

std::variant<ScreenPoint, Refusal> aim_roll(DialogHandle dialog, Roll roll) {
    const std::optional<ClientArea> area = client_area(dialog);
    if (!area) {
        return Refusal::gone;
    }
    const std::vector<Pixel> pixels = client_pixels(dialog, *area);
    std::optional<DiceGrid> grid;
    if (!pixels.empty()) {
        grid = find_dice_grid({pixels.data(), area->width, area->height});
        if (!grid) {
            return why_no_grid(pixels);
        }
    }
    const std::optional<ClientPoint> point = roll_point(grid, area->width, area->height, roll);
    if (!point) {
        return Refusal::off_dialog;
    }
    const ScreenPoint target{area->origin.x + point->x, area->origin.y + point->y};
    if (!window_receives_click(dialog, target)) {
        // A dialog that went away meanwhile receives no click either.
        return client_area(dialog) ? Refusal::covered : Refusal::gone;
    }
    return target;
}

void enter_roll(ScreenPoint target) {
    const ScreenPoint saved = pointer_position();
    move_pointer(target);
    left_button_down();
    left_button_up();
    move_pointer(saved);
}
