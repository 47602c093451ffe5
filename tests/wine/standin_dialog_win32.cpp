// A Win32 stand-in for the backgammon program's dice dialog, for end-to-end tests under Wine: a
// top-level Unicode window titled "GNU Backgammon - Dice" (or as --title says), with a caption and
// a border, drawn as the real dialog looks, that logs what happens to it, one line per event:
//   grid X Y W H GX GY     at the start: the grid's top-left corner, its cells' size and the
//                          gaps between them, in client coordinates (none in the blank variant)
//   mapped CX CY WX WY L   the window is shown; its client origin and its window origin, and the
//                          stand-in's clock (ms)
//   press X Y T L C R      WM_LBUTTONDOWN: X Y in client coordinates, T the message time (ms),
//                          L the stand-in's clock (ms), C R the column and row of the cell that
//                          holds X Y, or "- -" when no cell does
//   release X Y T L C R    WM_LBUTTONUP, the same
//   pointer X Y            the pointer's screen position at start, 300 ms after a release, and
//                          once the cover has gone
//   covered X Y W H L      the covering window is shown, its client area at X Y (screen), W x H;
//   uncovered L            it has gone again
//   cover press X Y        a press that reached the covering window instead of the dialog
//   ignored                the click just released did not close it (--ignore-clicks)
//   right press X Y        WM_RBUTTONDOWN: a press of the secondary button, which the dialog
//                          does not take
//
//   standin_dialog_win32 MODE X Y LOG [OPTIONS]
// MODE close: the window closes after each click and opens again 300 ms later, as the real
//             dialog does: the opening roll's variant first, a later roll's from then on;
//             reopen: it closes after each click and opens again at once, as a new window in
//             the same variant; rehide: it is hidden after each click and shown again 300 ms
//             later as the same window (no news of it under Wine), a later roll's variant
//             from then on; stay: it stays
//             open; hidden: it is created but never shown (unless another program shows it);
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
//   --corner R           the dice's corner radius (0: a tenth of a die's shorter side)
//   --cover C,R | --cover X,Y,W,H
//                        once the dialog is first shown, another top-level window (a topmost
//                        popup) over cell C R, or over that client rectangle, until the file
//                        named by --cover-until FILE exists
//   --dpi unaware        draw at 96 DPI whatever the display's scale, as a program that is not
//                        DPI-aware does (its thread made unaware before its windows are made)
//   --ignore-clicks N    the first N clicks do not close it (close, reopen)
//   --appearances N      it is shown N times in all, then no more (close, reopen)
//   --clip-pointer yes   once shown, the pointer is held (ClipCursor) in the client area's
//                        leftmost 40 pixels, where no cell lies; logged as "clipped L T R B"
//   --title TEXT         its title, in any language (the command line is read as wide text);
//                        given more than once, each new window takes the next, in turn
//   --owner yes          owned by a main window of the stand-in's own (never shown), as a
//                        program's dialog is; copied as gnubg.exe, the stand-in is GNU
//                        Backgammon's own dialog to the tool
#include "standin_geometry.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr char TITLE[] = "GNU Backgammon - Dice";
constexpr wchar_t CLASS_NAME[] = L"StandinDiceDialog";
constexpr wchar_t COVER_CLASS_NAME[] = L"StandinCover";
constexpr ULONGLONG SETTLE_MS = 300;

// Colours as 0xRRGGBB.
constexpr unsigned RED_DIE = 0xc82020;
constexpr unsigned BLACK_DIE = 0x202020;
constexpr unsigned GREY_DIE = 0x9a9a9a;
constexpr unsigned PIP = 0xf4f4f4;
constexpr unsigned COVER = 0x3c78c8;

struct Cover {
    std::optional<Rect> area; // in the dialog's client coordinates
    const char *until = "";   // the file whose coming ends the cover
    bool shown = false;
    HWND window = nullptr;
};

std::FILE *log_file;
const char *mode;
POINT place;
Look look;
Cover cover;
bool dpi_unaware = false;
int to_ignore = 0;
int appearances_at_most = 0; // 0: without end
int appearances = 0;
bool clip_pointer = false;
// Its titles in turn (none: TITLE), the next one's place, and the window that owns it.
std::vector<std::wstring> titles;
std::size_t next_title = 0;
bool owned = false;
HWND owner = nullptr;
// When to log the pointer, and when to open the window again or show it again; 0: not due.
ULONGLONG check_pointer_at;
ULONGLONG reopen_at;
ULONGLONG reshow_at;
HWND to_reshow;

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

// A press or release: where, when, and "C R" of the cell that holds it, or "- -".
void log_button(const char *what, LPARAM l) {
    const int x = static_cast<short>(LOWORD(l));
    const int y = static_cast<short>(HIWORD(l));
    std::fprintf(log_file, "%s %d %d %ld %llu ", what, x, y, GetMessageTime(), GetTickCount64());
    if (const std::optional<Cell> cell = cell_at(look, x, y)) {
        std::fprintf(log_file, "%d %d\n", cell->column, cell->row);
    } else {
        std::fputs("- -\n", log_file);
    }
    std::fflush(log_file);
}

RECT win_rect(Rect r) {
    return {r.x, r.y, r.x + r.width, r.y + r.height};
}

COLORREF colour_ref(unsigned rgb) {
    return RGB((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff);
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

// A die showing `value` in `die`, its corners rounded.
void draw_die(HDC dc, Rect die, int value, unsigned rgb) {
    const int shorter = die.width < die.height ? die.width : die.height;
    const int corner = look.corner > 0 ? look.corner : shorter / 10 > 1 ? shorter / 10 : 1;
    fill_shape(dc, win_rect(die), rgb, corner);
    const int pip = shorter / 5 > 2 ? shorter / 5 : 2;
    for (const char *place = pip_places(value); *place != '\0'; ++place) {
        const Point centre = pip_centre(die, *place);
        const int x = centre.x - pip / 2, y = centre.y - pip / 2;
        fill_shape(dc, RECT{x, y, x + pip - 1, y + pip - 1}, PIP, 0);
    }
}

unsigned tone_colour(DieTone tone) {
    return tone == DieTone::red ? RED_DIE : tone == DieTone::grey ? GREY_DIE : BLACK_DIE;
}

void draw_button(HDC dc, const Button &button) {
    RECT area = win_rect(button.area);
    fill(dc, area, BUTTON_EDGE);
    fill(dc, RECT{area.left + 1, area.top + 1, area.right - 1, area.bottom - 1},
         lighter(look.background));
    DrawTextA(dc, button.label, -1, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void paint(HDC dc) {
    fill(dc, RECT{0, 0, look.width, look.height}, look.background);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colour_ref(text_colour(look.background)));
    HGDIOBJ old_font = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));

    RECT label = win_rect(label_area(look));
    DrawTextA(dc, label_text(look.variant), -1, &label, DT_LEFT | DT_BOTTOM | DT_SINGLELINE);

    if (look.variant != Variant::blank) {
        // GDI's filled ellipse stops one short of its rectangle's right and bottom edges.
        const Rect glass = bulb_glass(look);
        fill_shape(dc,
                   RECT{glass.x, glass.y, glass.x + glass.width - 1, glass.y + glass.height - 1},
                   BULB_GLASS, 0);
        fill(dc, win_rect(bulb_base(look)), BULB_BASE);
    }
    if (look.variant == Variant::opening) {
        // Turned a quarter to the left, read upwards from the column's bottom, about centred
        // across it.
        const Rect column = label_column(look);
        HFONT upwards = CreateFontA(13, 0, 900, 900, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET,
                                    OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                    DEFAULT_PITCH, "Tahoma");
        SelectObject(dc, upwards);
        TextOutA(dc, column.x + column.width / 2 - 7, column.y + column.height, LABEL_COLUMN_TEXT,
                 static_cast<int>(std::strlen(LABEL_COLUMN_TEXT)));
        SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        DeleteObject(upwards);
    }

    for (int column = 1; look.variant != Variant::blank && column <= 6; ++column) {
        for (int row = 1; row <= 6; ++row) {
            const CellDice dice = cell_dice(cell_rect(look, {column, row}));
            const unsigned colour = tone_colour(cell_tone(look.variant, {column, row}));
            draw_die(dc, dice.column_die, column, colour);
            draw_die(dc, dice.row_die, row, colour);
        }
    }

    for (const Button &button : buttons(look)) {
        draw_button(dc, button);
    }
    SelectObject(dc, old_font);
}

void show_cover(HWND dialog) {
    POINT corner = {cover.area->x, cover.area->y};
    ClientToScreen(dialog, &corner);
    const int width = cover.area->width;
    const int height = cover.area->height;
    cover.window = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE,
                                   COVER_CLASS_NAME, L"", WS_POPUP, corner.x, corner.y, width,
                                   height, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ShowWindow(cover.window, SW_SHOWNOACTIVATE);
    UpdateWindow(cover.window);
    cover.shown = true;
    std::fprintf(log_file, "covered %ld %ld %d %d %llu\n", corner.x, corner.y, width, height,
                 GetTickCount64());
    std::fflush(log_file);
}

void log_shown(HWND window) {
    POINT client = {0, 0};
    ClientToScreen(window, &client);
    RECT frame;
    GetWindowRect(window, &frame);
    ++appearances;
    std::fprintf(log_file, "mapped %ld %ld %ld %ld %llu\n", client.x, client.y, frame.left,
                 frame.top, GetTickCount64());
    std::fflush(log_file);
}

void open_window() {
    RECT frame = {0, 0, look.width, look.height};
    AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0);
    if (owned && owner == nullptr) {
        owner = CreateWindowExW(0, L"STATIC", L"GNU Backgammon", WS_OVERLAPPEDWINDOW, 0, 0, 100,
                                100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    }
    const std::wstring title = titles.empty() ? std::wstring(TITLE, TITLE + std::strlen(TITLE))
                                              : titles[next_title++ % titles.size()];
    HWND window = CreateWindowExW(0, CLASS_NAME, title.c_str(), WS_OVERLAPPEDWINDOW, place.x,
                                  place.y, frame.right - frame.left, frame.bottom - frame.top,
                                  owner, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (std::strcmp(mode, "hidden") == 0) {
        log_text("hidden");
        return;
    }
    const bool minimised = std::strcmp(mode, "minimised") == 0;
    ShowWindow(window, minimised ? SW_SHOWMINIMIZED : SW_SHOWNORMAL);
    UpdateWindow(window);
    log_shown(window);
    if (clip_pointer) {
        POINT corner = {0, 0};
        ClientToScreen(window, &corner);
        const RECT held = {corner.x, corner.y, corner.x + 40, corner.y + look.height};
        ClipCursor(&held);
        std::fprintf(log_file, "clipped %ld %ld %ld %ld\n", held.left, held.top, held.right,
                     held.bottom);
        std::fflush(log_file);
    }
    if (cover.area && !cover.shown) {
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
        if (std::strcmp(mode, "rehide") == 0) {
            ShowWindow(window, SW_HIDE);
            look.variant = look.variant == Variant::opening ? Variant::later : look.variant;
            const bool last = appearances_at_most != 0 && appearances >= appearances_at_most;
            reshow_at = last ? 0 : GetTickCount64() + SETTLE_MS;
            to_reshow = window;
            return 0;
        }
        if (std::strcmp(mode, "close") == 0 || std::strcmp(mode, "reopen") == 0) {
            if (to_ignore > 0) {
                --to_ignore;
                log_text("ignored");
                return 0;
            }
            DestroyWindow(window);
            const bool last = appearances_at_most != 0 && appearances >= appearances_at_most;
            // At once for reopen: one tick on, which the loop below comes round to first.
            reopen_at =
                last ? 0 : GetTickCount64() + (std::strcmp(mode, "close") == 0 ? SETTLE_MS : 1);
            if (std::strcmp(mode, "close") == 0 && look.variant == Variant::opening) {
                look.variant = Variant::later;
            }
        }
        return 0;
    case WM_RBUTTONDOWN:
        std::fprintf(log_file, "right press %d %d\n", static_cast<short>(LOWORD(l)),
                     static_cast<short>(HIWORD(l)));
        std::fflush(log_file);
        return 0;
    default:
        return DefWindowProcW(window, message, w, l);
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
        return DefWindowProcW(window, message, w, l);
    }
}

// The command line as wide text, as Windows keeps it: titles in any language.
std::vector<std::wstring> wide_arguments() {
    int count = 0;
    LPWSTR *wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::wstring> arguments(wide, wide + (wide == nullptr ? 0 : count));
    LocalFree(wide);
    return arguments;
}

bool read_arguments(int argc, char **argv) {
    if (argc < 5 || (argc - 5) % 2 != 0) {
        return false;
    }
    const std::vector<std::wstring> wide = wide_arguments();
    mode = argv[1];
    place = POINT{std::atoi(argv[2]), std::atoi(argv[3])};
    const char *cover_value = nullptr;
    for (int i = 5; i < argc; i += 2) {
        const char *name = argv[i], *value = argv[i + 1];
        if (std::strcmp(name, "--cover") == 0) {
            cover_value = value;
        } else if (std::strcmp(name, "--cover-until") == 0) {
            cover.until = value;
        } else if (std::strcmp(name, "--dpi") == 0 && std::strcmp(value, "unaware") == 0) {
            dpi_unaware = true;
        } else if (std::strcmp(name, "--ignore-clicks") == 0) {
            to_ignore = std::atoi(value);
        } else if (std::strcmp(name, "--clip-pointer") == 0) {
            clip_pointer = std::strcmp(value, "yes") == 0;
        } else if (std::strcmp(name, "--appearances") == 0) {
            appearances_at_most = std::atoi(value);
        } else if (std::strcmp(name, "--title") == 0 && wide.size() == std::size_t(argc)) {
            titles.push_back(wide[std::size_t(i) + 1]);
        } else if (std::strcmp(name, "--owner") == 0) {
            owned = std::strcmp(value, "yes") == 0;
        } else if (std::strncmp(name, "--", 2) != 0 || !set_look_option(look, name + 2, value)) {
            return false;
        }
    }
    settle_size(look);
    return cover_value == nullptr || (cover.area = parse_cover(look, cover_value));
}

// A class of Unicode windows: the dialog's title is kept as wide text.
void register_class(const wchar_t *name, WNDPROC procedure) {
    WNDCLASSW window_class = {};
    window_class.lpfnWndProc = procedure;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.hCursor = LoadCursor(nullptr, IDC_ARROW);
    window_class.lpszClassName = name;
    RegisterClassW(&window_class);
}

} // namespace

int main(int argc, char **argv) {
    if (!read_arguments(argc, argv)) {
        std::fprintf(
            stderr, "usage: standin_dialog_win32 close|reopen|rehide|stay|hidden|minimised X Y LOG "
                    "[--cell WxH] [--gap WxH] [--at X,Y] [--variant opening|later|blank] "
                    "[--size WxH] [--background RRGGBB] [--corner R] "
                    "[--cover C,R|X,Y,W,H] "
                    "[--cover-until FILE] [--dpi unaware] [--ignore-clicks N] "
                    "[--appearances N] [--title TEXT]... [--owner yes]\n");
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
    if (dpi_unaware) {
        // DPI_AWARENESS_CONTEXT_UNAWARE, for the windows this thread makes from now on.
        using SetContext = void *(WINAPI *)(void *);
        const auto set_context = reinterpret_cast<SetContext>(reinterpret_cast<void (*)()>(
            GetProcAddress(GetModuleHandleA("user32.dll"), "SetThreadDpiAwarenessContext")));
        if (set_context == nullptr || set_context(reinterpret_cast<void *>(-1)) == nullptr) {
            std::fprintf(stderr, "standin_dialog_win32: can't make the thread DPI-unaware\n");
            return 1;
        }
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
        if (reshow_at != 0 && now >= reshow_at) {
            InvalidateRect(to_reshow, nullptr, FALSE);
            ShowWindow(to_reshow, SW_SHOWNORMAL);
            UpdateWindow(to_reshow);
            log_shown(to_reshow);
            reshow_at = 0;
        }
        if (reopen_at != 0 && now >= reopen_at) {
            open_window();
            reopen_at = 0;
        }
        if (cover.window != nullptr && GetFileAttributesA(cover.until) != INVALID_FILE_ATTRIBUTES) {
            DestroyWindow(cover.window);
            cover.window = nullptr;
            std::fprintf(log_file, "uncovered %llu\n", now);
            std::fflush(log_file);
            log_pointer();
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}
