// The stand-in dialog's geometry and picture. The dice grid: 6 x 6 cells of one size with gaps
// of background between them; each cell is two die pictures side by side, touching, the
// column's die on the left and the row's on the right. In the opening variant a cell is red
// when its column's die is the larger, black when the smaller and grey for doubles; later all
// are black.
#include "standin_look.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int MARGIN = 6;       // right of the grid
constexpr int BUTTON_AREA = 45; // below the grid
constexpr int BUTTON_HEIGHT = 25;
constexpr int BULB = 16;

// A die as the real dialog draws it: a square whose corners are shaded, a round face inside it,
// small square pips.
struct DieColours {
    unsigned corners;
    unsigned face;
    unsigned pips;
};
constexpr DieColours RED_DIE{0x8c1414, 0xdc3737, 0x979797};
constexpr DieColours BLACK_DIE{0x000009, 0x000009, 0x979797};
constexpr DieColours GREY_DIE{0x646464, 0x9c9c9c, 0x313131};
constexpr unsigned BULB_GLASS = 0xf5d742;
constexpr unsigned BULB_BASE = 0x7a7a7a;
constexpr unsigned MARK = 0x98fb98;

bool parse_pair(const std::string &value, char separator, int &a, int &b) {
    char sep = 0;
    char rest = 0;
    return std::sscanf(value.c_str(), "%d%c%d%c", &a, &sep, &b, &rest) == 3 && sep == separator;
}

struct Painter {
    Display *display;
    Drawable target;
    GC gc;
    Colormap colormap;
};

void use_colour(const Painter &p, unsigned rgb) {
    XColor colour{};
    colour.red = static_cast<unsigned short>(((rgb >> 16) & 0xff) * 257);
    colour.green = static_cast<unsigned short>(((rgb >> 8) & 0xff) * 257);
    colour.blue = static_cast<unsigned short>((rgb & 0xff) * 257);
    XAllocColor(p.display, p.colormap, &colour);
    XSetForeground(p.display, p.gc, colour.pixel);
}

// Dark text on a light background, light text on a dark one.
unsigned text_colour(unsigned background) {
    const unsigned r = (background >> 16) & 0xff, g = (background >> 8) & 0xff,
                   b = background & 0xff;
    return (r * 299 + g * 587 + b * 114) / 1000 > 128 ? 0x000000 : 0xeeeeee;
}

// A button's face: the background a little lighter.
unsigned lighter(unsigned rgb) {
    unsigned out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        out |= std::min(((rgb >> shift) & 0xffu) + 16, 0xffu) << shift;
    }
    return out;
}

void fill_rounded(const Painter &p, Rect r, int radius) {
    const int d = 2 * radius;
    XFillRectangle(p.display, p.target, p.gc, r.x + radius, r.y, r.width - d, r.height);
    XFillRectangle(p.display, p.target, p.gc, r.x, r.y + radius, r.width, r.height - d);
    for (const auto &[x, y] :
         {std::pair{r.x, r.y}, std::pair{r.x + r.width - d, r.y},
          std::pair{r.x, r.y + r.height - d}, std::pair{r.x + r.width - d, r.y + r.height - d}}) {
        XFillArc(p.display, p.target, p.gc, x, y, d, d, 0, 360 * 64);
    }
}

void draw_die(const Painter &p, Rect r, int value, DieColours colours, int corner) {
    // Pip places on a 3 x 3 layout, 0 top-left to 8 bottom-right.
    static const char *const pips[7] = {"", "4", "26", "246", "0268", "02468", "023568"};
    use_colour(p, colours.corners);
    if (corner > 0) {
        fill_rounded(p, r, corner);
    } else {
        XFillRectangle(p.display, p.target, p.gc, r.x, r.y, r.width, r.height);
    }
    use_colour(p, colours.face);
    XFillArc(p.display, p.target, p.gc, r.x, r.y, r.width - 1, r.height - 1, 0, 360 * 64);
    use_colour(p, colours.pips);
    const int pip = std::max(2, std::min(r.width, r.height) / 9);
    for (const char *c = pips[value]; *c != '\0'; ++c) {
        const int place = *c - '0';
        const int cx = r.x + r.width * (1 + place % 3) / 4;
        const int cy = r.y + r.height * (1 + place / 3) / 4;
        XFillRectangle(p.display, p.target, p.gc, cx - pip / 2, cy - pip / 2, pip, pip);
    }
}

DieColours cell_colours(Variant variant, Cell cell) {
    if (variant != Variant::opening) {
        return BLACK_DIE;
    }
    return cell.column == cell.row ? GREY_DIE : cell.column > cell.row ? RED_DIE : BLACK_DIE;
}

void draw_text(const Painter &p, XFontStruct *font, int x, int baseline, const char *text) {
    XSetFont(p.display, p.gc, font->fid);
    XDrawString(p.display, p.target, p.gc, x, baseline, text, static_cast<int>(std::strlen(text)));
}

// Text turned a quarter to the left, read from bottom to top, its box's top-left at (x, y).
void draw_vertical_text(const Painter &p, XFontStruct *font, int x, int y, const char *text,
                        unsigned background) {
    const int length = static_cast<int>(std::strlen(text));
    const int w = XTextWidth(font, text, length);
    const int h = font->ascent + font->descent;
    const int depth = DefaultDepth(p.display, DefaultScreen(p.display));
    const Pixmap flat = XCreatePixmap(p.display, p.target, w, h, depth);
    const Painter flat_painter{p.display, flat, p.gc, p.colormap};
    use_colour(flat_painter, background);
    XFillRectangle(p.display, flat, p.gc, 0, 0, w, h);
    use_colour(flat_painter, text_colour(background));
    draw_text(flat_painter, font, 0, font->ascent, text);
    XImage *image = XGetImage(p.display, flat, 0, 0, w, h, AllPlanes, ZPixmap);
    XImage *turned = XGetImage(p.display, p.target, x, y, h, w, AllPlanes, ZPixmap);
    for (int sy = 0; sy < h; ++sy) {
        for (int sx = 0; sx < w; ++sx) {
            XPutPixel(turned, sy, w - 1 - sx, XGetPixel(image, sx, sy));
        }
    }
    XPutImage(p.display, p.target, p.gc, turned, 0, 0, x, y, h, w);
    XDestroyImage(image);
    XDestroyImage(turned);
    XFreePixmap(p.display, flat);
}

void draw_bulb(const Painter &p, int centre_x, int top) {
    use_colour(p, BULB_GLASS);
    XFillArc(p.display, p.target, p.gc, centre_x - BULB / 2, top, BULB, BULB, 0, 360 * 64);
    use_colour(p, BULB_BASE);
    XFillRectangle(p.display, p.target, p.gc, centre_x - BULB / 4, top + BULB, BULB / 2, BULB / 3);
}

void draw_button(const Painter &p, XFontStruct *font, Rect r, const char *label, unsigned bg) {
    use_colour(p, lighter(bg));
    XFillRectangle(p.display, p.target, p.gc, r.x, r.y, r.width, r.height);
    use_colour(p, 0x8a8a8a);
    XDrawRectangle(p.display, p.target, p.gc, r.x, r.y, r.width - 1, r.height - 1);
    use_colour(p, text_colour(bg));
    const int w = XTextWidth(font, label, static_cast<int>(std::strlen(label)));
    draw_text(p, font, r.x + (r.width - w) / 2, r.y + (r.height + font->ascent) / 2 - 1, label);
}

int grid_width(const Look &look) {
    return 6 * look.cell_width + 5 * look.gap_x;
}
int grid_height(const Look &look) {
    return 6 * look.cell_height + 5 * look.gap_y;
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

Pixmap draw_dialog(Display *display, const Look &look, const bool (&marked)[7][7]) {
    const int screen = DefaultScreen(display);
    const Pixmap pixmap = XCreatePixmap(display, RootWindow(display, screen), look.width,
                                        look.height, DefaultDepth(display, screen));
    GC gc = XCreateGC(display, pixmap, 0, nullptr);
    const Painter p{display, pixmap, gc, DefaultColormap(display, screen)};
    XFontStruct *font = XLoadQueryFont(display, "fixed");

    use_colour(p, look.background);
    XFillRectangle(display, pixmap, gc, 0, 0, look.width, look.height);

    const char *heading =
        look.variant == Variant::opening ? "gnubg wins opening roll" : "root to roll";
    use_colour(p, text_colour(look.background));
    if (font != nullptr) {
        draw_text(p, font, look.left, look.top - 6, heading);
    }
    if (look.variant != Variant::blank) {
        draw_bulb(p, look.left / 2, look.top);
    }
    if (look.variant == Variant::opening && font != nullptr) {
        const char *side = "root wins opening roll";
        const int length = XTextWidth(font, side, static_cast<int>(std::strlen(side)));
        const int line = font->ascent + font->descent;
        draw_vertical_text(
            p, font, look.left / 2 - line / 2,
            std::max(look.top + BULB * 2, look.top + (grid_height(look) - length) / 2), side,
            look.background);
    }

    if (look.variant != Variant::blank) {
        for (int column = 1; column <= 6; ++column) {
            for (int row = 1; row <= 6; ++row) {
                const Rect r = cell_rect(look, {column, row});
                const int half = r.width / 2;
                const DieColours colours = cell_colours(look.variant, {column, row});
                draw_die(p, {r.x, r.y, half, r.height}, column, colours, look.corner);
                draw_die(p, {r.x + half, r.y, r.width - half, r.height}, row, colours, look.corner);
                if (marked[column][row]) {
                    use_colour(p, MARK);
                    XSetLineAttributes(display, gc, 3, LineSolid, CapButt, JoinMiter);
                    XDrawRectangle(display, pixmap, gc, r.x + 1, r.y + 1, r.width - 3,
                                   r.height - 3);
                    XSetLineAttributes(display, gc, 0, LineSolid, CapButt, JoinMiter);
                }
            }
        }
    }

    if (font != nullptr) {
        const int y = look.height - (BUTTON_AREA + BUTTON_HEIGHT) / 2;
        const Rect clear{look.width - MARGIN - 90, y, 90, BUTTON_HEIGHT};
        draw_button(p, font, {clear.x - MARGIN - 70, y, 70, BUTTON_HEIGHT}, "Close",
                    look.background);
        draw_button(p, font, clear, "Clear Dice", look.background);
        XFreeFont(display, font);
    }
    XFreeGC(display, gc);
    return pixmap;
}
