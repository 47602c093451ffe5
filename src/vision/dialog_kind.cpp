// Telling the opening roll's dialog from a later one: each cell's colour (the median of its
// pixels, which the pips and a die's shaded corners don't move), compared across the grid's
// diagonal; and the ink at the grid's left, where only the opening dialog has a column of text.
#include "vision/dialog_kind.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

namespace {

constexpr int CELLS = 6;
// Two cells are of one colour when no channel differs by more than this; of two colours when one
// differs by more than DISTINCT. In between, the dialog can't be told.
constexpr int ALIKE = 24;
constexpr int DISTINCT = 48;
// How many cells of each of the opening dialog's three kinds (above, on and below the diagonal)
// must be in view, and how many cells of a later dialog.
constexpr int MIN_SEEN_OF_KIND = 3;
constexpr int MIN_SEEN_LATER = CELLS * CELLS / 2;
// A label column: a band of ink at least this wide (a line of text, not a frame's edge), whose
// ink runs at least TALL times its width down, with a gap somewhere (between words).
constexpr std::int32_t MIN_LABEL_WIDTH = 4;
constexpr std::int32_t TALL = 3;
// A cell's colour is the median of this many pixels across and down at the most: enough to hold
// its dice, their pips and shaded corners in proportion.
constexpr std::int32_t SAMPLES_ACROSS = 32;

int channel(Pixel p, int shift) {
    return static_cast<int>((p >> shift) & 0xff);
}

int distance(Pixel a, Pixel b) {
    int most = 0;
    for (const int shift : {0, 8, 16}) {
        most = std::max(most, std::abs(channel(a, shift) - channel(b, shift)));
    }
    return most;
}

// The cell's colour: each channel's median over the pixels in view, of a large cell over an even
// spread of them. Nothing when less than half of what is looked at is in view.
std::optional<Pixel> cell_colour(Picture picture, Span column, Span row) {
    std::array<std::array<std::int32_t, 256>, 3> counts{};
    const std::int32_t step_x = std::max(1, (column.end - column.begin) / SAMPLES_ACROSS);
    const std::int32_t step_y = std::max(1, (row.end - row.begin) / SAMPLES_ACROSS);
    std::int32_t seen = 0;
    std::int32_t all = 0;
    for (std::int32_t y = row.begin; y < row.end; y += step_y) {
        const Pixel *line = picture.pixels + std::size_t(y) * std::size_t(picture.width);
        for (std::int32_t x = column.begin; x < column.end; x += step_x) {
            ++all;
            if (line[x] == UNREAD_PIXEL) {
                continue;
            }
            ++seen;
            for (int c = 0; c < 3; ++c) {
                ++counts[c][channel(line[x], 8 * c)];
            }
        }
    }
    if (seen * 2 < all) {
        return std::nullopt;
    }
    Pixel median = 0;
    for (int c = 0; c < 3; ++c) {
        std::int32_t below = 0;
        int value = 0;
        while (below + counts[c][value] <= seen / 2) {
            below += counts[c][value++];
        }
        median |= Pixel(value) << (8 * c);
    }
    return median;
}

// The colours of the cells of one kind, in view: all alike, and how many.
struct Kind {
    std::optional<Pixel> colour;
    int seen = 0;
    bool alike = true;

    void add(Pixel p) {
        if (!colour) {
            colour = p;
        } else if (distance(*colour, p) > ALIKE) {
            alike = false;
        }
        ++seen;
    }
};

bool distinct(const Kind &a, const Kind &b) {
    return a.colour && b.colour && distance(*a.colour, *b.colour) > DISTINCT;
}

// What the cells' colours say.
std::optional<DialogKind> kind_by_cells(Picture picture, const DiceGrid &grid) {
    Kind above, diagonal, below, all;
    for (int c = 0; c < CELLS; ++c) {
        for (int r = 0; r < CELLS; ++r) {
            const std::optional<Pixel> colour = cell_colour(picture, grid.columns[c], grid.rows[r]);
            if (!colour) {
                continue;
            }
            (c > r ? above : c == r ? diagonal : below).add(*colour);
            all.add(*colour);
        }
    }
    if (all.alike && all.seen >= MIN_SEEN_LATER) {
        return DialogKind::later;
    }
    const bool each_alike = above.alike && diagonal.alike && below.alike;
    const bool each_seen = above.seen >= MIN_SEEN_OF_KIND && diagonal.seen >= MIN_SEEN_OF_KIND &&
                           below.seen >= MIN_SEEN_OF_KIND;
    if (each_alike && each_seen && distinct(diagonal, above) && distinct(diagonal, below)) {
        return DialogKind::opening;
    }
    return std::nullopt;
}

enum class Label { present, absent, unknown };

// Whether a label column stands between the dialog's left edge and the grid, beside its rows:
// bands of ink side by side, each as wide as its columns with ink, one of them a line of text
// turned upright. Unknown when none is seen but some of the place can't be.
Label label_column(Picture picture, const DiceGrid &grid) {
    const std::int32_t right = grid.columns[0].begin;
    const std::int32_t top = grid.rows[0].begin;
    const std::int32_t bottom = grid.rows[CELLS - 1].end;
    std::vector<bool> inked_column(std::size_t(std::max(right, 0)), false);
    bool unread = false;
    const auto at = [&](std::int32_t x, std::int32_t y) {
        return picture.pixels[std::size_t(y) * std::size_t(picture.width) + std::size_t(x)];
    };
    for (std::int32_t y = top; y < bottom; ++y) {
        for (std::int32_t x = 0; x < right; ++x) {
            const Pixel p = at(x, y);
            unread = unread || p == UNREAD_PIXEL;
            if (p != UNREAD_PIXEL && p != grid.background) {
                inked_column[std::size_t(x)] = true;
            }
        }
    }
    for (std::int32_t x = 0; x < right;) {
        if (!inked_column[std::size_t(x)]) {
            ++x;
            continue;
        }
        const std::int32_t begin = x;
        while (x < right && inked_column[std::size_t(x)]) {
            ++x;
        }
        // The band's pixel rows with ink: where they begin and end, and how many runs they make.
        std::int32_t first = -1, last = -1, runs = 0;
        bool in_run = false;
        for (std::int32_t y = top; y < bottom; ++y) {
            bool ink = false;
            for (std::int32_t i = begin; i < x && !ink; ++i) {
                const Pixel p = at(i, y);
                ink = p != UNREAD_PIXEL && p != grid.background;
            }
            if (ink) {
                first = first < 0 ? y : first;
                last = y;
                runs += in_run ? 0 : 1;
            }
            in_run = ink;
        }
        const std::int32_t width = x - begin;
        if (width >= MIN_LABEL_WIDTH && last - first + 1 >= TALL * width && runs >= 2) {
            return Label::present;
        }
    }
    return unread ? Label::unknown : Label::absent;
}

} // namespace

std::optional<DialogKind> find_dialog_kind(Picture picture, const DiceGrid &grid) {
    const std::optional<DialogKind> by_cells = kind_by_cells(picture, grid);
    const Label label = label_column(picture, grid);
    if (by_cells == DialogKind::opening && label == Label::present) {
        return DialogKind::opening;
    }
    if (by_cells == DialogKind::later && label == Label::absent) {
        return DialogKind::later;
    }
    return std::nullopt;
}

Cell cell_for(Roll roll, DialogKind kind) {
    if (kind == DialogKind::opening) {
        return {roll.first, roll.second};
    }
    return {std::max(roll.first, roll.second), std::min(roll.first, roll.second)};
}
