// The stand-in dialog's picture on X11. The dice grid: 6 x 6 cells of one size with gaps of
// background between them; each cell is two die pictures side by side, touching, the column's die
// on the left and the row's on the right, coloured by who wins with the roll (standin_geometry.h).
#include "standin_look.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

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
    for (const char *place = pip_places(value); *place != '\0'; ++place) {
        const Point centre = pip_centre(r, *place);
        XFillRectangle(p.display, p.target, p.gc, centre.x - pip / 2, centre.y - pip / 2, pip, pip);
    }
}

DieColours tone_colours(DieTone tone) {
    return tone == DieTone::red ? RED_DIE : tone == DieTone::grey ? GREY_DIE : BLACK_DIE;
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

void draw_bulb(const Painter &p, const Look &look) {
    const Rect glass = bulb_glass(look);
    use_colour(p, BULB_GLASS);
    XFillArc(p.display, p.target, p.gc, glass.x, glass.y, glass.width, glass.height, 0, 360 * 64);
    const Rect base = bulb_base(look);
    use_colour(p, BULB_BASE);
    XFillRectangle(p.display, p.target, p.gc, base.x, base.y, base.width, base.height);
}

void draw_button(const Painter &p, XFontStruct *font, Rect r, const char *label, unsigned bg) {
    use_colour(p, lighter(bg));
    XFillRectangle(p.display, p.target, p.gc, r.x, r.y, r.width, r.height);
    use_colour(p, BUTTON_EDGE);
    XDrawRectangle(p.display, p.target, p.gc, r.x, r.y, r.width - 1, r.height - 1);
    use_colour(p, text_colour(bg));
    const int w = XTextWidth(font, label, static_cast<int>(std::strlen(label)));
    draw_text(p, font, r.x + (r.width - w) / 2, r.y + (r.height + font->ascent) / 2 - 1, label);
}

} // namespace

Pixmap draw_dialog(Display *display, const Look &look) {
    const int screen = DefaultScreen(display);
    const Pixmap pixmap = XCreatePixmap(display, RootWindow(display, screen), look.width,
                                        look.height, DefaultDepth(display, screen));
    GC gc = XCreateGC(display, pixmap, 0, nullptr);
    const Painter p{display, pixmap, gc, DefaultColormap(display, screen)};
    XFontStruct *font = XLoadQueryFont(display, "fixed");

    use_colour(p, look.background);
    XFillRectangle(display, pixmap, gc, 0, 0, look.width, look.height);

    use_colour(p, text_colour(look.background));
    if (font != nullptr) {
        // The baseline a little above the area's bottom, leaving room for descenders.
        const Rect label = label_area(look);
        draw_text(p, font, label.x, label.y + label.height - 4, label_text(look.variant));
    }
    if (look.variant != Variant::blank) {
        draw_bulb(p, look);
    }
    if (look.variant == Variant::opening && font != nullptr) {
        // Centred on the grid's height, unless that would reach above the column.
        const Rect column = label_column(look);
        const int length =
            XTextWidth(font, LABEL_COLUMN_TEXT, static_cast<int>(std::strlen(LABEL_COLUMN_TEXT)));
        const int line = font->ascent + font->descent;
        draw_vertical_text(p, font, column.x + column.width / 2 - line / 2,
                           std::max(column.y, look.top + (grid_height(look) - length) / 2),
                           LABEL_COLUMN_TEXT, look.background);
    }

    if (look.variant != Variant::blank) {
        for (int column = 1; column <= 6; ++column) {
            for (int row = 1; row <= 6; ++row) {
                const Rect r = cell_rect(look, {column, row});
                const CellDice dice = cell_dice(r);
                const DieColours colours = tone_colours(cell_tone(look.variant, {column, row}));
                draw_die(p, dice.column_die, column, colours, look.corner);
                draw_die(p, dice.row_die, row, colours, look.corner);
            }
        }
    }

    if (font != nullptr) {
        for (const Button &button : buttons(look)) {
            draw_button(p, font, button.area, button.label, look.background);
        }
        XFreeFont(display, font);
    }
    XFreeGC(display, gc);
    return pixmap;
}
