// A Win32 stand-in for the backgammon program's dice dialog, for end-to-end tests under Wine: a
// top-level window titled "GNU Backgammon - Dice", with a caption and a border, drawn as the
// real dialog looks, that logs what happens to it, one line per event:
//   grid X Y W H GX GY     at the start: the grid's top-left corner, its cells' size and the
//                          gaps between them, in client coordinates (none in the blank variant)
//   mapped CX CY WX WY     the window is shown; its client origin and its window origin
//   press X Y T L C R      WM_LBUTTONDOWN: X Y in client coordinates, T the message time (ms),
//                          L the stand-in's clock (ms), C R the column and row of the cell that
//                          holds X Y, or "- -" when no cell does
//   release X Y T L C R    WM_LBUTTONUP, the same
//   pointer X Y            the pointer's screen position at start, 300 ms after a release, and
//                          once the cover has gone
//   covered X Y W H L      the covering window is shown, its client area at X Y (screen), W x H;
//   uncovered L            it has gone again
//   cover press X Y        a press that reached the covering window instead of the dialog
//
//   standin_dialog_win32 MODE X Y LOG [OPTIONS]
// MODE close: the window closes after each click and opens again 300 ms later, as the real
//             dialog does; stay: it stays open; hidden: it is created but never shown;
//             minimised: it is shown minimised.
// X Y: where the window is placed.
// OPTIONS (the look, in client-area pixels; the defaults are the real dialog's default size):
//   --cell WxH           a cell's size (56x28): two dice side by side
//   --gap WxH            the background between cells, across and down (4x8)
//   --at X,Y             the first cell's top-left corner (87,23)
//   --variant V          opening (a label column at the left, cells coloured by who wins),
//                        later (only a light bulb there, all dice black), or blank (no grid)
//   --size WxH           the client area (default: as the grid needs)
//   --background RRGGBB  the theme's background colour (dcdad5)
//   --cover C,R | --cover X,Y,W,H
//                        once the dialog is first shown, another top-level window (a topmost
//                        popup) over cell C R, or over that client rectangle, for --cover-ms MS
//                        (2500)
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr char TITLE[] = "GNU Backgammon - Dice";
constexpr char CLASS_NAME[] = "StandinDiceDialog";
constexpr char COVER_CLASS_NAME[] = "StandinCover";
constexpr ULONGLONG SETTLE_MS = 300;

constexpr int MARGIN = 6;       // right of the grid
constexpr int BUTTON_AREA = 45; // below the grid
constexpr int BUTTON_HEIGHT = 25;
constexpr int BULB = 16;

// Colours as 0xRRGGBB.
constexpr unsigned RED_DIE = 0xc82020;
constexpr unsigned BLACK_DIE = 0x202020;
constexpr unsigned GREY_DIE = 0x9a9a9a;
constexpr unsigned PIP = 0xf4f4f4;
constexpr unsigned BULB_GLASS = 0xf5d742;
constexpr unsigned BULB_BASE = 0x7a7a7a;
constexpr unsigned BUTTON_EDGE = 0x8a8a8a;
constexpr unsigned COVER = 0x3c78c8;

enum class Variant { opening, later, blank };

// The dialog's look, in client-area pixels.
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
    unsigned background = 0xdcdad5;
};

struct Cover {
    RECT area = {0, 0, 0, 0}; // in the dialog's client coordinates; empty: no cover
    ULONGLONG ms = 2500;
    bool shown = false;
    HWND window = nullptr;
    ULONGLONG remove_at = 0;
};

std::FILE *log_file;
const char *mode;
POINT place;
Look look;
Cover cover;
// When to log the pointer, and when to open the window again; 0: not due.
ULONGLONG check_pointer_at;
ULONGLONG reopen_at;

void log_text(const char *text) {
    std::fputs(text, log_file);
    std::fputc('\n', log_file);
    std::fflush(log_file);
}

void log_pointer() {
    POINT pointer = {0, 0};
    GetCursorPos(&pointer);
    std::fprintf(log_file, "pointer %ld %ld\n", pointer.x, pointer.y);
    std::fflush(log_file);
}

int grid_width() {
    return 6 * look.cell_width + 5 * look.gap_x;
}

int grid_height() {
    return 6 * look.cell_height + 5 * look.gap_y;
}

RECT cell_rect(int column, int row) {
    const int x = look.left + (column - 1) * (look.cell_width + look.gap_x);
    const int y = look.top + (row - 1) * (look.cell_height + look.gap_y);
    return {x, y, x + look.cell_width, y + look.cell_height};
}

// Writes "C R" of the cell that holds (x, y), or "- -".
void log_cell_at(int x, int y) {
    for (int column = 1; look.variant != Variant::blank && column <= 6; ++column) {
        for (int row = 1; row <= 6; ++row) {
            const RECT r = cell_rect(column, row);
            if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) {
                std::fprintf(log_file, "%d %d\n", column, row);
                return;
            }
        }
    }
    std::fputs("- -\n", log_file);
}

void log_button(const char *what, LPARAM l) {
    const int x = static_cast<short>(LOWORD(l));
    const int y = static_cast<short>(HIWORD(l));
    std::fprintf(log_file, "%s %d %d %ld %llu ", what, x, y, GetMessageTime(), GetTickCount64());
    log_cell_at(x, y);
    std::fflush(log_file);
}

COLORREF colour_ref(unsigned rgb) {
    return RGB((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff);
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
        const unsigned part = ((rgb >> shift) & 0xffu) + 16;
        out |= (part > 0xffu ? 0xffu : part) << shift;
    }
    return out;
}

void fill(HDC dc, RECT area, unsigned rgb) {
    HBRUSH brush = CreateSolidBrush(colour_ref(rgb));
    FillRect(dc, &area, brush);
    DeleteObject(brush);
}

// An ellipse, or with `round` > 0 a rectangle with corners of that radius, filled, no outline.
void fill_shape(HDC dc, RECT area, unsigned rgb, int round) {
    HBRUSH brush = CreateSolidBrush(colour_ref(rgb));
    HGDIOBJ old_brush = SelectObject(dc, brush);
    HGDIOBJ old_pen = SelectObject(dc, GetStockObject(NULL_PEN));
    // Without an outline GDI leaves the right and bottom edges out: one more on each.
    if (round > 0) {
        RoundRect(dc, area.left, area.top, area.right + 1, area.bottom + 1, 2 * round, 2 * round);
    } else {
        Ellipse(dc, area.left, area.top, area.right + 1, area.bottom + 1);
    }
    SelectObject(dc, old_pen);
    SelectObject(dc, old_brush);
    DeleteObject(brush);
}

// A die showing `value` in `area`: pips on a 3 x 3 layout, 0 top-left to 8 bottom-right.
void draw_die(HDC dc, RECT area, int value, unsigned rgb) {
    static const char *const PIPS[7] = {"", "4", "26", "246", "0268", "02468", "023568"};
    const int width = area.right - area.left, height = area.bottom - area.top;
    const int shorter = width < height ? width : height;
    fill_shape(dc, area, rgb, shorter / 10 > 1 ? shorter / 10 : 1);
    const int pip = shorter / 5 > 2 ? shorter / 5 : 2;
    for (const char *p = PIPS[value]; *p != '\0'; ++p) {
        const int at = *p - '0';
        const int cx = area.left + width * (1 + at % 3) / 4 - pip / 2;
        const int cy = area.top + height * (1 + at / 3) / 4 - pip / 2;
        fill_shape(dc, RECT{cx, cy, cx + pip - 1, cy + pip - 1}, PIP, 0);
    }
}

// In the opening variant a cell's colour says who wins with that roll: red when its column's
// die is the larger, black when the smaller, grey for doubles. Later all dice are black.
unsigned cell_colour(int column, int row) {
    if (look.variant != Variant::opening) {
        return BLACK_DIE;
    }
    return column == row ? GREY_DIE : column > row ? RED_DIE : BLACK_DIE;
}

void draw_button(HDC dc, RECT area, const char *label) {
    fill(dc, area, BUTTON_EDGE);
    fill(dc, RECT{area.left + 1, area.top + 1, area.right - 1, area.bottom - 1},
         lighter(look.background));
    DrawTextA(dc, label, -1, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void paint(HDC dc) {
    fill(dc, RECT{0, 0, look.width, look.height}, look.background);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colour_ref(text_colour(look.background)));
    HGDIOBJ old_font = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));

    // The label above the grid.
    RECT above = {look.left, 0, look.left + grid_width(), look.top - 2};
    DrawTextA(dc, look.variant == Variant::opening ? "gnubg wins opening roll" : "root to roll", -1,
              &above, DT_LEFT | DT_BOTTOM | DT_SINGLELINE);

    // The column at the left: a light bulb, and in the opening variant text read upwards.
    if (look.variant != Variant::blank) {
        const int centre = look.left / 2;
        fill_shape(dc,
                   RECT{centre - BULB / 2, look.top, centre + BULB / 2 - 1, look.top + BULB - 1},
                   BULB_GLASS, 0);
        fill(dc,
             RECT{centre - BULB / 4, look.top + BULB, centre + BULB / 4, look.top + BULB * 4 / 3},
             BULB_BASE);
    }
    if (look.variant == Variant::opening) {
        HFONT upwards = CreateFontA(13, 0, 900, 900, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET,
                                    OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                    DEFAULT_PITCH, "Tahoma");
        SelectObject(dc, upwards);
        TextOutA(dc, look.left / 2 - 7, look.top + grid_height(), "root wins opening roll", 22);
        SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        DeleteObject(upwards);
    }

    // The grid: in each cell the column's die on the left, the row's on the right, touching.
    for (int column = 1; look.variant != Variant::blank && column <= 6; ++column) {
        for (int row = 1; row <= 6; ++row) {
            const RECT r = cell_rect(column, row);
            const int half = look.cell_width / 2;
            draw_die(dc, RECT{r.left, r.top, r.left + half, r.bottom}, column,
                     cell_colour(column, row));
            draw_die(dc, RECT{r.left + half, r.top, r.right, r.bottom}, row,
                     cell_colour(column, row));
        }
    }

    // "Close" and "Clear Dice" below, at the right.
    const int top = look.height - (BUTTON_AREA + BUTTON_HEIGHT) / 2;
    const int clear_left = look.width - MARGIN - 90;
    draw_button(dc, RECT{clear_left - MARGIN - 70, top, clear_left - MARGIN, top + BUTTON_HEIGHT},
                "Close");
    draw_button(dc, RECT{clear_left, top, clear_left + 90, top + BUTTON_HEIGHT}, "Clear Dice");
    SelectObject(dc, old_font);
}

void show_cover(HWND dialog) {
    POINT corner = {cover.area.left, cover.area.top};
    ClientToScreen(dialog, &corner);
    const int width = cover.area.right - cover.area.left;
    const int height = cover.area.bottom - cover.area.top;
    cover.window = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE,
                                   COVER_CLASS_NAME, "", WS_POPUP, corner.x, corner.y, width,
                                   height, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ShowWindow(cover.window, SW_SHOWNOACTIVATE);
    UpdateWindow(cover.window);
    cover.shown = true;
    cover.remove_at = GetTickCount64() + cover.ms;
    std::fprintf(log_file, "covered %ld %ld %d %d %llu\n", corner.x, corner.y, width, height,
                 GetTickCount64());
    std::fflush(log_file);
}

void open_window() {
    RECT frame = {0, 0, look.width, look.height};
    AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0);
    HWND window = CreateWindowExA(0, CLASS_NAME, TITLE, WS_OVERLAPPEDWINDOW, place.x, place.y,
                                  frame.right - frame.left, frame.bottom - frame.top, nullptr,
                                  nullptr, GetModuleHandleA(nullptr), nullptr);
    if (std::strcmp(mode, "hidden") == 0) {
        log_text("hidden");
        return;
    }
    const bool minimised = std::strcmp(mode, "minimised") == 0;
    ShowWindow(window, minimised ? SW_SHOWMINIMIZED : SW_SHOWNORMAL);
    UpdateWindow(window);
    POINT client = {0, 0};
    ClientToScreen(window, &client);
    GetWindowRect(window, &frame);
    std::fprintf(log_file, "mapped %ld %ld %ld %ld\n", client.x, client.y, frame.left, frame.top);
    std::fflush(log_file);
    if (!IsRectEmpty(&cover.area) && !cover.shown) {
        show_cover(window);
    }
}

LRESULT CALLBACK dialog_procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        paint(dc);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1; // WM_PAINT covers every pixel
    case WM_LBUTTONDOWN:
        log_button("press", l);
        return 0;
    case WM_LBUTTONUP:
        log_button("release", l);
        check_pointer_at = GetTickCount64() + SETTLE_MS;
        if (std::strcmp(mode, "close") == 0) {
            DestroyWindow(window);
            reopen_at = GetTickCount64() + SETTLE_MS;
        }
        return 0;
    default:
        return DefWindowProcA(window, message, w, l);
    }
}

LRESULT CALLBACK cover_procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        RECT all;
        GetClientRect(window, &all);
        fill(dc, all, COVER);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_LBUTTONDOWN:
        std::fprintf(log_file, "cover press %d %d\n", static_cast<short>(LOWORD(l)),
                     static_cast<short>(HIWORD(l)));
        std::fflush(log_file);
        return 0;
    default:
        return DefWindowProcA(window, message, w, l);
    }
}

bool read_pair(const char *value, char separator, int &a, int &b) {
    char seen = 0, rest = 0;
    return std::sscanf(value, "%d%c%d%c", &a, &seen, &b, &rest) == 3 && seen == separator;
}

// Sets the option `name` from `value`; false when either is not one.
bool set_option(const char *name, const char *value, const char *&cover_value) {
    const auto is = [name](const char *option) { return std::strcmp(name, option) == 0; };
    if (is("--cell")) {
        return read_pair(value, 'x', look.cell_width, look.cell_height) && look.cell_width > 1 &&
               look.cell_height > 0;
    }
    if (is("--gap")) {
        return read_pair(value, 'x', look.gap_x, look.gap_y) && look.gap_x > 0 && look.gap_y > 0;
    }
    if (is("--at")) {
        return read_pair(value, ',', look.left, look.top);
    }
    if (is("--size")) {
        return read_pair(value, 'x', look.width, look.height) && look.width > 0 && look.height > 0;
    }
    if (is("--variant")) {
        const Variant variants[] = {Variant::opening, Variant::later, Variant::blank};
        const char *names[] = {"opening", "later", "blank"};
        for (int i = 0; i < 3; ++i) {
            if (std::strcmp(value, names[i]) == 0) {
                look.variant = variants[i];
                return true;
            }
        }
        return false;
    }
    if (is("--background")) {
        char *end = nullptr;
        look.background = static_cast<unsigned>(std::strtoul(value, &end, 16));
        return std::strlen(value) == 6 && *end == '\0';
    }
    if (is("--cover")) {
        cover_value = value;
        return true;
    }
    if (is("--cover-ms")) {
        cover.ms = std::strtoull(value, nullptr, 10);
        return true;
    }
    return false;
}

// The cover, "C,R" (a cell) or "X,Y,W,H", once the look is settled.
bool set_cover(const char *value) {
    int a, b, c, d;
    char rest;
    if (std::sscanf(value, "%d,%d,%d,%d%c", &a, &b, &c, &d, &rest) == 4) {
        cover.area = RECT{a, b, a + c, b + d};
        return c > 0 && d > 0;
    }
    if (std::sscanf(value, "%d,%d%c", &a, &b, &rest) == 2 && a >= 1 && a <= 6 && b >= 1 && b <= 6) {
        cover.area = cell_rect(a, b);
        return true;
    }
    return false;
}

bool read_arguments(int argc, char **argv) {
    if (argc < 5 || (argc - 5) % 2 != 0) {
        return false;
    }
    mode = argv[1];
    place = POINT{std::atoi(argv[2]), std::atoi(argv[3])};
    const char *cover_value = nullptr;
    for (int i = 5; i < argc; i += 2) {
        if (!set_option(argv[i], argv[i + 1], cover_value)) {
            return false;
        }
    }
    if (look.width == 0) {
        look.width = look.left + grid_width() + MARGIN;
        look.height = look.top + grid_height() + BUTTON_AREA;
    }
    return cover_value == nullptr || set_cover(cover_value);
}

void register_class(const char *name, WNDPROC procedure) {
    WNDCLASSA window_class = {};
    window_class.lpfnWndProc = procedure;
    window_class.hInstance = GetModuleHandleA(nullptr);
    window_class.hCursor = LoadCursor(nullptr, IDC_ARROW);
    window_class.lpszClassName = name;
    RegisterClassA(&window_class);
}

} // namespace

int main(int argc, char **argv) {
    if (!read_arguments(argc, argv)) {
        std::fprintf(stderr, "usage: standin_dialog_win32 close|stay|hidden|minimised X Y LOG "
                             "[--cell WxH] [--gap WxH] [--at X,Y] [--variant opening|later|blank] "
                             "[--size WxH] [--background RRGGBB] [--cover C,R|X,Y,W,H] "
                             "[--cover-ms MS]\n");
        return 2;
    }
    log_file = std::fopen(argv[4], "ab");
    if (log_file == nullptr) {
        return 1;
    }
    if (look.variant != Variant::blank) {
        std::fprintf(log_file, "grid %d %d %d %d %d %d\n", look.left, look.top, look.cell_width,
                     look.cell_height, look.gap_x, look.gap_y);
        std::fflush(log_file);
    }
    register_class(CLASS_NAME, dialog_procedure);
    register_class(COVER_CLASS_NAME, cover_procedure);
    open_window();
    log_pointer();

    for (;;) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        const ULONGLONG now = GetTickCount64();
        if (check_pointer_at != 0 && now >= check_pointer_at) {
            log_pointer();
            check_pointer_at = 0;
        }
        if (reopen_at != 0 && now >= reopen_at) {
            open_window();
            reopen_at = 0;
        }
        if (cover.window != nullptr && now >= cover.remove_at) {
            DestroyWindow(cover.window);
            cover.window = nullptr;
            std::fprintf(log_file, "uncovered %llu\n", now);
            std::fflush(log_file);
            log_pointer();
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}
