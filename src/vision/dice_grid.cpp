// Finding the dice grid: runs of non-background pixels along each pixel row give the columns
// (six runs of one width at one pitch, the same in most rows that cross the grid); bands of
// pixel rows drawn across all six columns, with background in the gaps between and around
// them, give the grid's rows.
#include "vision/dice_grid.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

namespace {

constexpr int CELLS = 6;
// The smallest cell side, in pixels, taken for a dice cell.
constexpr std::int32_t MIN_CELL = 6;
// Every how many pixel rows the columns are looked for.
constexpr std::int32_t ROW_STEP = 2;
// How many pixels two cells' sides, or two gaps, may differ by.
constexpr std::int32_t SLACK = 1;
// How much of a cell's width, in percent, a pixel row that crosses it covers at the least
// (a die's rounded corner or a stray pixel of the background's colour leaves the rest).
constexpr std::int32_t MIN_FILL_PERCENT = 90;
// How many of the picture's most common colours are tried as its background, and how many
// pixels are sampled to find them.
constexpr int BACKGROUND_TRIES = 3;
constexpr std::int32_t COLOUR_SAMPLES = 4096;

using Spans = std::array<Span, CELLS>;
// Six spans as one value that orders: begin, end, begin, end, ...
constexpr std::size_t SPANS_KEY_SIZE = 2 * CELLS;
using SpansKey = std::array<std::int32_t, SPANS_KEY_SIZE>;

bool alike(std::int32_t a, std::int32_t b) {
    return std::abs(a - b) <= SLACK;
}

// Six spans of one size at one pitch, with a gap between each two.
bool evenly_spaced(const Span *spans) {
    const std::int32_t size = spans[0].end - spans[0].begin;
    const std::int32_t gap = spans[1].begin - spans[0].end;
    if (size < MIN_CELL || gap < 1) {
        return false;
    }
    for (int i = 1; i < CELLS; ++i) {
        if (!alike(spans[i].end - spans[i].begin, size) ||
            !alike(spans[i].begin - spans[i - 1].end, gap) || spans[i].begin <= spans[i - 1].end) {
            return false;
        }
    }
    return true;
}

// The colours most of the picture has, most common first.
std::vector<Pixel> common_colours(Picture picture) {
    const std::int64_t count = std::int64_t{picture.width} * picture.height;
    // An odd step, so that the samples do not fall into the same few columns.
    const std::int64_t step = std::max<std::int64_t>(1, count / COLOUR_SAMPLES) | 1;
    std::vector<Pixel> samples;
    for (std::int64_t i = 0; i < count; i += step) {
        samples.push_back(picture.pixels[i]);
    }
    std::sort(samples.begin(), samples.end());
    std::vector<std::pair<std::size_t, Pixel>> tally;
    for (std::size_t i = 0; i < samples.size();) {
        std::size_t j = i;
        while (j < samples.size() && samples[j] == samples[i]) {
            ++j;
        }
        if (samples[i] != UNREAD_PIXEL) {
            tally.push_back({j - i, samples[i]});
        }
        i = j;
    }
    std::sort(tally.begin(), tally.end(),
              [](const auto &a, const auto &b) { return a.first > b.first; });
    std::vector<Pixel> colours;
    for (std::size_t i = 0; i < tally.size() && i < BACKGROUND_TRIES; ++i) {
        colours.push_back(tally[i].second);
    }
    return colours;
}

struct Search {
    Picture picture;
    Pixel background;

    const Pixel *row(std::int32_t y) const {
        return picture.pixels + std::size_t(y) * picture.width;
    }

    // The runs of pixels that are not background along pixel row y.
    void runs(std::int32_t y, std::vector<Span> &out) const {
        out.clear();
        const Pixel *pixels = row(y);
        std::int32_t x = 0;
        while (x < picture.width) {
            while (x < picture.width && pixels[x] == background) {
                ++x;
            }
            const std::int32_t begin = x;
            while (x < picture.width && pixels[x] != background) {
                ++x;
            }
            if (x > begin) {
                out.push_back({begin, x});
            }
        }
    }

    // The six column spans that the most pixel rows show as six evenly spaced runs. Every other
    // pixel row is asked: a cell's height holds half its side's worth of votes.
    std::optional<Spans> columns() const {
        std::map<SpansKey, std::int32_t> votes;
        std::vector<Span> found;
        for (std::int32_t y = 0; y < picture.height; y += ROW_STEP) {
            runs(y, found);
            for (std::size_t i = 0; i + CELLS <= found.size(); ++i) {
                if (!evenly_spaced(&found[i])) {
                    continue;
                }
                SpansKey key;
                for (int k = 0; k < CELLS; ++k) {
                    key[2 * k] = found[i + k].begin;
                    key[2 * k + 1] = found[i + k].end;
                }
                ++votes[key];
            }
        }
        const auto best =
            std::max_element(votes.begin(), votes.end(),
                             [](const auto &a, const auto &b) { return a.second < b.second; });
        if (best == votes.end() || best->second < MIN_CELL / ROW_STEP) {
            return std::nullopt;
        }
        Spans spans;
        for (int k = 0; k < CELLS; ++k) {
            spans[k] = {best->first[2 * k], best->first[2 * k + 1]};
        }
        return spans;
    }

    // Where the gaps are looked for, a pixel that can't be read (another window hides it) may
    // be background: it neither makes nor breaks a gap.
    bool may_be_background(Pixel p) const { return p == background || p == UNREAD_PIXEL; }

    bool background_between(const Pixel *pixels, std::int32_t begin, std::int32_t end) const {
        return std::all_of(pixels + begin, pixels + end,
                           [&](Pixel p) { return may_be_background(p); });
    }

    // Whether pixel row y crosses the six columns: mostly cell in each, background in the gaps
    // between them and on either side.
    bool crosses_cells(std::int32_t y, const Spans &columns) const {
        const Pixel *pixels = row(y);
        for (int i = 0; i < CELLS; ++i) {
            const Span c = columns[i];
            const auto filled = std::count_if(pixels + c.begin, pixels + c.end,
                                              [&](Pixel p) { return p != background; });
            if (filled * 100 < std::int64_t{c.end - c.begin} * MIN_FILL_PERCENT) {
                return false;
            }
            if (i > 0 && !background_between(pixels, columns[i - 1].end, c.begin)) {
                return false;
            }
        }
        const std::int32_t left = columns[0].begin;
        const std::int32_t right = columns[CELLS - 1].end;
        return (left == 0 || may_be_background(pixels[left - 1])) &&
               (right == picture.width || may_be_background(pixels[right]));
    }

    // Whether pixel row y is background all across the six columns.
    bool clear_across(std::int32_t y, const Spans &columns) const {
        const Pixel *pixels = row(y);
        return std::all_of(columns.begin(), columns.end(),
                           [&](Span c) { return background_between(pixels, c.begin, c.end); });
    }

    // Whether the band of pixel rows is a row of cells: background in the gaps between the
    // columns all through it, and most of its pixel rows crossing the cells (the others
    // may pass through dice's rounded corners).
    bool cell_row(Span band, const Spans &columns) const {
        std::int32_t crossing = 0;
        for (std::int32_t y = band.begin; y < band.end; ++y) {
            const Pixel *pixels = row(y);
            for (int i = 1; i < CELLS; ++i) {
                if (!background_between(pixels, columns[i - 1].end, columns[i].begin)) {
                    return false;
                }
            }
            crossing += crosses_cells(y, columns) ? 1 : 0;
        }
        return crossing * 2 > band.end - band.begin;
    }

    // The six row spans of the grid whose columns are `columns`: bands of pixel rows with
    // something drawn across the columns, between rows of background, evenly spaced, each a
    // row of cells. Nothing unless exactly one such set of six exists.
    std::optional<Spans> rows(const Spans &columns) const {
        std::vector<Span> bands;
        for (std::int32_t y = 0; y < picture.height; ++y) {
            if (clear_across(y, columns)) {
                continue;
            }
            if (!bands.empty() && bands.back().end == y) {
                bands.back().end = y + 1;
            } else {
                bands.push_back({y, y + 1});
            }
        }
        std::optional<Spans> found;
        for (std::size_t i = 0; i + CELLS <= bands.size(); ++i) {
            if (!evenly_spaced(&bands[i]) ||
                !std::all_of(&bands[i], &bands[i] + CELLS,
                             [&](Span band) { return cell_row(band, columns); })) {
                continue;
            }
            if (found) {
                return std::nullopt;
            }
            found.emplace();
            std::copy_n(&bands[i], CELLS, found->begin());
        }
        return found;
    }
};

} // namespace

std::optional<DiceGrid> find_dice_grid(Picture picture) {
    if (picture.pixels == nullptr || picture.width < CELLS * MIN_CELL ||
        picture.height < CELLS * MIN_CELL) {
        return std::nullopt;
    }
    for (const Pixel background : common_colours(picture)) {
        const Search search{picture, background};
        const std::optional<Spans> columns = search.columns();
        if (!columns) {
            continue;
        }
        if (const std::optional<Spans> rows = search.rows(*columns)) {
            return DiceGrid{*columns, *rows, background};
        }
    }
    return std::nullopt;
}
