// The stand-in dice dialog's geometry, the same for the X11 and the Win32 stand-in: its look as
// given on the command line, where the grid's cells, the labels, the bulb and the buttons lie,
// and the colours that follow from the theme's background. Plain C++: each stand-in draws it
// with its own platform's calls.
#pragma once

#include <array>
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
    // The dice's corner radius; 0: each stand-in's usual dice (square on X11, a little rounded
    // on Win32).
    int corner = 0;
};

struct Rect {
    int x;
    int y;
    int width;
    int height;
};

struct Point {
    int x;
    int y;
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

// A covering window's client rectangle from "C,R" (that cell) or "X,Y,W,H", once the size is
// settled; nothing when the value is not one.
std::optional<Rect> parse_cover(const Look &look, const std::string &value);

int grid_width(const Look &look);
int grid_height(const Look &look);

Rect cell_rect(const Look &look, Cell cell);

// The cell that holds the point, if any (not in a gap, a label or outside the grid).
std::optional<Cell> cell_at(const Look &look, int x, int y);

// A cell's two dice, touching: the column's on the left, the row's on the right.
struct CellDice {
    Rect column_die;
    Rect row_die;
};
CellDice cell_dice(Rect cell);

// The pips of a die showing `value` (1..6), as places on a 3 x 3 layout, '0' top-left to '8'
// bottom-right; and the centre of such a place in a die.
const char *pip_places(int value);
Point pip_centre(Rect die, char place);

// In the opening variant a cell's dice say who wins with that roll: red when its column's die is
// the larger, black when the smaller, grey for doubles. Later all dice are black.
enum class DieTone { red, black, grey };
DieTone cell_tone(Variant variant, Cell cell);

// The label above the grid: its text, and the area whose bottom-left it starts at.
const char *label_text(Variant variant);
Rect label_area(const Look &look);

// The opening variant's label column at the left of the grid, read upwards, below the bulb: its
// text, and the area it is centred across and kept within from the top.
constexpr char LABEL_COLUMN_TEXT[] = "root wins opening roll";
Rect label_column(const Look &look);

// The light bulb at the left of the grid's first row (not in the blank variant): the round glass
// and the base below it.
Rect bulb_glass(const Look &look);
Rect bulb_base(const Look &look);

// "Close" and "Clear Dice", below the grid at the right.
struct Button {
    Rect area;
    const char *label;
};
std::array<Button, 2> buttons(const Look &look);

// Colours as 0xRRGGBB.
constexpr unsigned BULB_GLASS = 0xf5d742;
constexpr unsigned BULB_BASE = 0x7a7a7a;
constexpr unsigned BUTTON_EDGE = 0x8a8a8a;

// Dark text on a light background, light text on a dark one.
unsigned text_colour(unsigned background);

// A button's face: the background a little lighter.
unsigned lighter(unsigned rgb);
