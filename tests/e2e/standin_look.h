// How the stand-in dice dialog looks: its geometry, given on its command line, and the picture
// of its client area, drawn as the backgammon program draws its dice dialog.
#pragma once

#include <X11/Xlib.h>

#include <optional>
#include <string>

enum class Variant {
    opening, // a label above the grid, a label column at the left (a bulb, vertical text)
    later,   // a label above the grid, only the bulb at the left
    blank    // the label and the buttons, no grid at all
};

// All in client-area pixels.
struct Look {
    int cell_width = 56;
    int cell_height = 28;
    int gap_x = 4;
    int gap_y = 8;
    int left = 87; // the grid's top-left corner
    int top = 23;
    int width = 0; // the client area; 0: as the grid needs
    int height = 0;
    Variant variant = Variant::opening;
    unsigned background = 0xdcdad5; // 0xRRGGBB
    int corner = 0;                 // the dice's corner radius: 0, square as the real ones
};

struct Rect {
    int x;
    int y;
    int width;
    int height;
};

struct Cell {
    int column; // 1..6, left to right: the first die
    int row;    // 1..6, top to bottom: the second die
};

// Sets the option `name` (cell, gap, at, size, variant, background, corner) from `value`, as
// "WxH", "X,Y", "opening|later|blank", "RRGGBB" or a number. False when the option or its value is
// not one.
bool set_look_option(Look &look, const std::string &name, const std::string &value);

// The client-area size, once the options are set: as given, else what the grid needs.
void settle_size(Look &look);

Rect cell_rect(const Look &look, Cell cell);

// The cell that holds the point, if any (not in a gap, a label or outside the grid).
std::optional<Cell> cell_at(const Look &look, int x, int y);

// The client area's picture, as a pixmap of look.width x look.height; cells marked[c][r] get
// a green frame (the demo).
Pixmap draw_dialog(Display *display, const Look &look, const bool (&marked)[7][7]);
