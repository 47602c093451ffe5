#include "vision/dialog.h"

#include <algorithm>
#include <vector>

namespace {

bool inside(std::int32_t value, Span span) {
    return value >= span.begin && value < span.end;
}

std::int32_t middle(Span span) {
    return span.begin + (span.end - span.begin) / 2;
}

// What of the client area can't be seen, and why: pixels under the windows above the dialog
// (their own, unless the desktop composes) and off the screen become UNREAD_PIXEL.
struct Unseen {
    bool covered = false;
    bool off_screen = false;
};

// Marks the client-area rectangle [x0, x1) x [y0, y1) unseen, clipped to the area.
void mark(std::vector<Pixel> &pixels, const ClientArea &area, std::int32_t x0, std::int32_t y0,
          std::int32_t x1, std::int32_t y1) {
    x0 = std::clamp(x0, 0, area.width);
    x1 = std::clamp(x1, 0, area.width);
    y0 = std::clamp(y0, 0, area.height);
    y1 = std::clamp(y1, 0, area.height);
    for (std::int32_t y = y0; y < y1 && x0 < x1; ++y) {
        std::fill_n(pixels.begin() + std::ptrdiff_t(y) * area.width + x0, x1 - x0, UNREAD_PIXEL);
    }
}

Unseen mark_unseen(WindowView &view) {
    std::vector<Pixel> &pixels = view.pixels;
    const ClientArea &area = view.area;
    Unseen unseen;
    const auto to_client = [&](const ScreenRect &r) {
        return ScreenRect{r.x - area.origin.x, r.y - area.origin.y, r.width, r.height};
    };
    if (!view.composes) {
        for (const ScreenRect &r : view.above) {
            const ScreenRect c = to_client(r);
            if (c.x < area.width && c.y < area.height && c.x + c.width > 0 && c.y + c.height > 0) {
                mark(pixels, area, c.x, c.y, c.x + c.width, c.y + c.height);
                unseen.covered = true;
            }
        }
    }
    // Off the screen: the strips of the client area left of, right of, above and below it.
    const ScreenRect s = to_client(view.screen);
    unseen.off_screen =
        s.x > 0 || s.y > 0 || s.x + s.width < area.width || s.y + s.height < area.height;
    mark(pixels, area, 0, 0, s.x, area.height);
    mark(pixels, area, s.x + s.width, 0, area.width, area.height);
    mark(pixels, area, 0, 0, area.width, s.y);
    mark(pixels, area, 0, s.y + s.height, area.width, area.height);
    // What the platform itself could not read, where neither explains it.
    if (!unseen.covered && !unseen.off_screen &&
        std::find(pixels.begin(), pixels.end(), UNREAD_PIXEL) != pixels.end()) {
        unseen.covered = true;
    }
    return unseen;
}

// Why what can't be told can't: what is unseen may be what hides it.
Refusal hidden_or(bool covered, bool off_screen, Refusal otherwise) {
    return covered ? Refusal::covered : off_screen ? Refusal::off_screen : otherwise;
}

} // namespace

std::variant<DialogShown, Refusal> read_view(WindowView &view) {
    const std::vector<Pixel> &pixels = view.pixels;
    const ClientArea &area = view.area;
    if (area.width <= 0 || area.height <= 0 ||
        pixels.size() != std::size_t(area.width) * std::size_t(area.height)) {
        return Refusal::unreadable;
    }
    const Unseen unseen = mark_unseen(view);
    const Picture picture{pixels.data(), area.width, area.height};
    const std::optional<DiceGrid> grid = find_dice_grid(picture);
    if (!grid) {
        // A dialog just mapped may not have drawn itself yet: all it shows is of one colour.
        const auto seen =
            std::find_if(pixels.begin(), pixels.end(), [](Pixel p) { return p != UNREAD_PIXEL; });
        const bool one_colour = std::all_of(
            seen, pixels.end(), [&](Pixel p) { return p == *seen || p == UNREAD_PIXEL; });
        return hidden_or(unseen.covered, unseen.off_screen,
                         one_colour ? Refusal::undrawn : Refusal::no_grid);
    }
    const std::optional<DialogKind> kind = find_dialog_kind(picture, *grid);
    if (!kind) {
        return hidden_or(unseen.covered, unseen.off_screen, Refusal::unclear);
    }
    return DialogShown{area, *grid, *kind, unseen.covered, unseen.off_screen};
}

ClientPoint fixed_point(Cell cell) {
    return {cell.column.face() * COLUMN_PITCH + COLUMN_OFFSET,
            cell.row.face() * ROW_PITCH + ROW_OFFSET};
}

ClientPoint cell_point(const DiceGrid &grid, Cell cell) {
    const Span column = grid.columns[cell.column.index()];
    const Span row = grid.rows[cell.row.index()];
    const ClientPoint fixed = fixed_point(cell);
    if (inside(fixed.x, column) && inside(fixed.y, row)) {
        return fixed;
    }
    return {middle(column), middle(row)};
}

bool runs_above(std::optional<std::uint32_t> owner, std::optional<std::uint32_t> own) {
    return owner && own && *owner > *own;
}

std::variant<Aim, Refusal> aim_roll(const WindowView &view, const DialogShown &shown, Roll roll) {
    const Cell cell = cell_for(roll, shown.kind);
    const ClientPoint point = cell_point(shown.grid, cell);
    const ClientArea &area = shown.area;
    if (view.pixels[std::size_t(point.y) * std::size_t(area.width) + std::size_t(point.x)] ==
        UNREAD_PIXEL) {
        return hidden_or(shown.covered, shown.off_screen, Refusal::covered);
    }
    return Aim{{area.origin.x + point.x, area.origin.y + point.y}, cell};
}
