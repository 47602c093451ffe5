#include "standin_geometry.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int MARGIN = 6;       // right of the grid
constexpr int BUTTON_AREA = 45; // below the grid
constexpr int BUTTON_HEIGHT = 25;
constexpr int BULB = 16;

bool parse_pair(const std::string &value, char separator, int &a, int &b) {
    char sep = 0;
    char rest = 0;
    return std::sscanf(value.c_str(), "%d%c%d%c", &a, &sep, &b, &rest) == 3 && sep == separator;
}

} // namespace

bool set_look_option(Look &look, const std::string &name, const std::string &value) {
    if (name == "cell") {
        return parse_pair(value, 'x', look.cell_width, look.cell_height) && look.cell_width > 1 &&
               look.cell_height > 0;
    }
    if (name == "gap") {
        return parse_pair(value, 'x', look.gap_x, look.gap_y) && look.gap_x > 0 && look.gap_y > 0;
    }
    if (name == "at") {
        return parse_pair(value, ',', look.left, look.top);
    }
    if (name == "size") {
        return parse_pair(value, 'x', look.width, look.height) && look.width > 0 && look.height > 0;
    }
    if (name == "variant") {
        look.variant = value == "opening" ? Variant::opening
                       : value == "later" ? Variant::later
                                          : Variant::blank;
        return value == "opening" || value == "later" || value == "blank";
    }
    if (name == "corner") {
        char rest = 0;
        return std::sscanf(value.c_str(), "%d%c", &look.corner, &rest) == 1 && look.corner >= 0;
    }
    if (name == "background") {
        char *end = nullptr;
        look.background = static_cast<unsigned>(std::strtoul(value.c_str(), &end, 16));
        return value.size() == 6 && *end == '\0';
    }
    return false;
}

void settle_size(Look &look) {
    if (look.width == 0) {
        look.width = look.left + grid_width(look) + MARGIN;
        look.height = look.top + grid_height(look) + BUTTON_AREA;
    }
}

std::optional<Rect> parse_cover(const Look &look, const std::string &value) {
    int a, b, c, d;
    char rest;
    if (std::sscanf(value.c_str(), "%d,%d,%d,%d%c", &a, &b, &c, &d, &rest) == 4) {
        return c > 0 && d > 0 ? std::optional<Rect>(Rect{a, b, c, d}) : std::nullopt;
    }
    if (std::sscanf(value.c_str(), "%d,%d%c", &a, &b, &rest) == 2 && a >= 1 && a <= 6 && b >= 1 &&
        b <= 6) {
        return cell_rect(look, {a, b});
    }
    return std::nullopt;
}

int grid_width(const Look &look) {
    return 6 * look.cell_width + 5 * look.gap_x;
}

int grid_height(const Look &look) {
    return 6 * look.cell_height + 5 * look.gap_y;
}

Rect cell_rect(const Look &look, Cell cell) {
    return {look.left + (cell.column - 1) * (look.cell_width + look.gap_x),
            look.top + (cell.row - 1) * (look.cell_height + look.gap_y), look.cell_width,
            look.cell_height};
}

std::optional<Cell> cell_at(const Look &look, int x, int y) {
    if (look.variant == Variant::blank) {
        return std::nullopt;
    }
    for (int column = 1; column <= 6; ++column) {
        for (int row = 1; row <= 6; ++row) {
            const Rect r = cell_rect(look, {column, row});
            if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height) {
                return Cell{column, row};
            }
        }
    }
    return std::nullopt;
}

CellDice cell_dice(Rect cell) {
    const int half = cell.width / 2;
    return {{cell.x, cell.y, half, cell.height},
            {cell.x + half, cell.y, cell.width - half, cell.height}};
}

const char *pip_places(int value) {
    static const char *const places[7] = {"", "4", "26", "246", "0268", "02468", "023568"};
    return value >= 1 && value <= 6 ? places[value] : "";
}

Point pip_centre(Rect die, char place) {
    const int at = place - '0';
    return {die.x + die.width * (1 + at % 3) / 4, die.y + die.height * (1 + at / 3) / 4};
}

DieTone cell_tone(Variant variant, Cell cell) {
    if (variant != Variant::opening) {
        return DieTone::black;
    }
    return cell.column == cell.row  ? DieTone::grey
           : cell.column > cell.row ? DieTone::red
                                    : DieTone::black;
}

const char *label_text(Variant variant) {
    return variant == Variant::opening ? "gnubg wins opening roll" : "root to roll";
}

Rect label_area(const Look &look) {
    return {look.left, 0, grid_width(look), look.top - 2};
}

Rect label_column(const Look &look) {
    return {0, look.top + 2 * BULB, look.left, grid_height(look) - 2 * BULB};
}

Rect bulb_glass(const Look &look) {
    return {look.left / 2 - BULB / 2, look.top, BULB, BULB};
}

Rect bulb_base(const Look &look) {
    return {look.left / 2 - BULB / 4, look.top + BULB, BULB / 2, BULB / 3};
}

std::array<Button, 2> buttons(const Look &look) {
    const int y = look.height - (BUTTON_AREA + BUTTON_HEIGHT) / 2;
    const Rect clear{look.width - MARGIN - 90, y, 90, BUTTON_HEIGHT};
    return {{{{clear.x - MARGIN - 70, y, 70, BUTTON_HEIGHT}, "Close"}, {clear, "Clear Dice"}}};
}

unsigned text_colour(unsigned background) {
    const unsigned r = (background >> 16) & 0xff, g = (background >> 8) & 0xff,
                   b = background & 0xff;
    return (r * 299 + g * 587 + b * 114) / 1000 > 128 ? 0x000000 : 0xeeeeee;
}

unsigned lighter(unsigned rgb) {
    unsigned out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        out |= std::min(((rgb >> shift) & 0xffu) + 16, 0xffu) << shift;
    }
    return out;
}
