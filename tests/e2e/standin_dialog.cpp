// A stand-in for the backgammon program's dice dialog, for end-to-end tests: a top-level window
// titled "GNU Backgammon - Dice" (or as --title says), drawn as the real one (standin_look.h,
// standin_geometry.h), that logs what happens to it, one line per event:
//   grid X Y W H GX GY     at the start: the grid's top-left corner, its cells' size and the
//                          gaps between them, in client coordinates (none in the blank variant)
//   mapped L               the window is on the screen; L: the stand-in's own clock (ms)
//   reparented             a window manager took it into a frame
//   press X Y T L C R B    a button press, X Y in the window's own coordinates, T server time
//                          (ms), L the stand-in's clock, C R the column and row of the cell
//                          that holds X Y, or "- -" when no cell does, B the button as the
//                          pointer mapping gives it (only button 1 is a click the dialog takes)
//   release X Y T L C R B  its release
//   enter T / leave T      the pointer came into the window / left it, at server time T
//   pointer X Y            the pointer's screen position 300 ms after a release
//   iconified              a window manager iconified it
//   covered X Y W H L      the covering window is on the screen, its client area at X Y (screen),
//                          W x H; uncovered L: it is gone again
//   cover press X Y        a press that reached the covering window instead of the dialog
//   ignored                the click that was just released did not close it (--ignore-clicks)
//   moved X Y L            the window was moved, its top-left corner now at X Y (--moves)
//   drawn again L          another program asked it to draw itself again (an Expose it sent)
//   vanished               the window was destroyed (flap)
//   done                   the last appearance is over (flap)
//
//   standin_dialog MODE X Y LOG [APPEARANCES] [OPTIONS]
// MODE close: the window closes after each click and opens again 300 ms later, as the real
//             dialog does: the opening roll's variant first, a later roll's from then on;
//             random: the same, but it opens again after 0 to 1 s, so that it appears at random
//             moments of the feeder's wait; reopen: it closes after each click and opens again
//             at once, as a new window, in the same variant; stay: it stays open; unmapped: it is
//             never shown (unless another client maps it); iconified: it asks the window manager
//             to iconify it when first shown;
//             flap: it appears and vanishes at random moments, APPEARANCES times (lifetimes 0
//             to 1.5 s, gaps 0 to 0.2 s), whatever is clicked.
// X Y: where the window asks to be placed.
// OPTIONS (the look, in client-area pixels; the defaults are the real dialog's default size):
//   --cell WxH           a cell's size (56x28)
//   --gap WxH            the background between cells, across and down (4x8)
//   --at X,Y             the first cell's top-left corner (87,23)
//   --variant V          opening (cells coloured by who wins, a label column at the left),
//                        later (all dice black, only a bulb there), or blank (no grid)
//   --size WxH           the client area (default: as the grid needs)
//   --background RRGGBB  the theme's background colour (dcdad5)
//   --corner R           round the dice's corners, radius R, background showing (0: square)
//   --cover C,R | --cover X,Y,W,H
//                        once the dialog is first shown, a plain untitled top-level window
//                        over cell C R, or over that client rectangle, until the file named
//                        by --cover-until FILE exists
//   --ignore-clicks N    the first N clicks do not close it (close, random, reopen)
//   --appearances N      it is shown N times in all, then no more (close, random, reopen)
//   --moves N            each time it is shown, it moves N times (-1: without end), the first
//   --every MS           the moment it is shown (racing a reader's look and click), then every
//   --by DX,DY           MS milliseconds (40), by DX,DY from where it was shown and back again,
//                        in turn (37,23), as a compositor that places a new window moves it
//   --title TEXT         its title (UTF-8; _NET_WM_NAME, and WM_NAME as Xlib converts it); given
//                        more than once, each new window takes the next, in turn
//   --class NAME,CLASS   its WM_CLASS, instance and class ("gnubg,Gnubg": GNU Backgammon's)
//   --dialog yes         a dialog (_NET_WM_WINDOW_TYPE_DIALOG), transient for a main window of
//                        the stand-in's own, as GNU Backgammon's dialogs are
#include "standin_log.h"
#include "standin_look.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr char TITLE[] = "GNU Backgammon - Dice";
constexpr auto SETTLE = 300ms;
// A moment that never comes: a timer that is off.
constexpr Clock::time_point NEVER = Clock::time_point::max();

Display *display;
std::FILE *log_file;

void log_line(const std::string &line) {
    write_log_line(log_file, line);
}

struct Arguments {
    std::string mode;
    int x = 0;
    int y = 0;
    std::string log;
    int appearances = 0;
    Look look;
    std::optional<Rect> cover; // client rectangle
    std::string cover_until;   // the file whose coming ends the cover
    int ignore_clicks = 0;
    int appearances_at_most = 0; // 0: without end
    int moves = 0;
    int every_ms = 40;
    int by_x = 37;
    int by_y = 23;
    std::vector<std::string> titles;
    std::string instance, class_name; // empty: no WM_CLASS
    bool dialog = false;
};

// Who the windows say they are: their titles in turn, their class, and whether each is a dialog
// of a main window (made once, never shown).
struct Identity {
    std::vector<std::string> titles;
    std::size_t next = 0;
    std::string instance, class_name;
    bool dialog = false;
    Window main = None;
};
Identity identity;

std::optional<Arguments> parse_arguments(int argc, char **argv) {
    Arguments args;
    std::vector<std::string> positional;
    std::string cover;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--", 0) != 0) {
            positional.push_back(arg);
            continue;
        }
        if (i + 1 == argc) {
            return std::nullopt;
        }
        const std::string name = arg.substr(2);
        const std::string value = argv[++i];
        if (name == "cover") {
            cover = value;
        } else if (name == "cover-until") {
            args.cover_until = value;
        } else if (name == "ignore-clicks") {
            args.ignore_clicks = std::atoi(value.c_str());
        } else if (name == "appearances") {
            args.appearances_at_most = std::atoi(value.c_str());
        } else if (name == "moves") {
            args.moves = std::atoi(value.c_str());
        } else if (name == "every") {
            args.every_ms = std::atoi(value.c_str());
        } else if (name == "by") {
            if (std::sscanf(value.c_str(), "%d,%d", &args.by_x, &args.by_y) != 2) {
                return std::nullopt;
            }
        } else if (name == "title") {
            args.titles.push_back(value);
        } else if (name == "class") {
            const std::size_t comma = value.find(',');
            if (comma == std::string::npos) {
                return std::nullopt;
            }
            args.instance = value.substr(0, comma);
            args.class_name = value.substr(comma + 1);
        } else if (name == "dialog") {
            args.dialog = value == "yes";
        } else if (!set_look_option(args.look, name, value)) {
            return std::nullopt;
        }
    }
    if (positional.size() != 4 && positional.size() != 5) {
        return std::nullopt;
    }
    args.mode = positional[0];
    args.x = std::atoi(positional[1].c_str());
    args.y = std::atoi(positional[2].c_str());
    args.log = positional[3];
    args.appearances = positional.size() == 5 ? std::atoi(positional[4].c_str()) : 0;
    settle_size(args.look);
    if (!cover.empty() && !(args.cover = parse_cover(args.look, cover))) {
        return std::nullopt;
    }
    return args;
}

// Says who the window is: the next title, the class, and a dialog of the main window.
void describe(Window window) {
    const std::string title = identity.titles.empty()
                                  ? std::string(TITLE)
                                  : identity.titles[identity.next++ % identity.titles.size()];
    // WM_NAME as a program's toolkit sets it: a STRING where Latin-1 holds the title, else
    // COMPOUND_TEXT.
    char *text = const_cast<char *>(title.c_str());
    XTextProperty name{};
    if (Xutf8TextListToTextProperty(display, &text, 1, XStdICCTextStyle, &name) == Success) {
        XSetWMName(display, window, &name);
        XFree(name.value);
    }
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False),
                    XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(title.data()),
                    static_cast<int>(title.size()));
    if (!identity.instance.empty()) {
        XClassHint hint{const_cast<char *>(identity.instance.c_str()),
                        const_cast<char *>(identity.class_name.c_str())};
        XSetClassHint(display, window, &hint);
    }
    if (identity.dialog) {
        if (identity.main == None) {
            identity.main =
                XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 100, 100, 0, 0, 0);
        }
        const Atom dialog = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
        XChangeProperty(display, window, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False),
                        XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(&dialog), 1);
        XSetTransientForHint(display, window, identity.main);
    }
}

// A top-level window at (x, y), its client area showing `picture`; stacked below `below` when
// given, as a dialog that opens again under a window that covers it.
Window open_window(int x, int y, const Look &look, Pixmap picture, bool show,
                   std::optional<Window> below = std::nullopt) {
    const int screen = DefaultScreen(display);
    const Window window =
        XCreateSimpleWindow(display, RootWindow(display, screen), x, y, look.width, look.height, 0,
                            BlackPixel(display, screen), 0);
    // The server paints the picture itself, from the first moment the window is shown.
    XSetWindowBackgroundPixmap(display, window, picture);
    XSizeHints hints{};
    hints.flags = USPosition | PPosition;
    hints.x = x;
    hints.y = y;
    XSetWMNormalHints(display, window, &hints);
    describe(window);
    XSelectInput(display, window,
                 ButtonPressMask | ButtonReleaseMask | StructureNotifyMask | EnterWindowMask |
                     LeaveWindowMask | ExposureMask);
    // Without a window manager, a window made now is stacked above all others; under one, the
    // cover is in a frame of its own and kept above by its state.
    Window parent = None;
    if (below) {
        Window root_return, *children = nullptr;
        unsigned int count = 0;
        XQueryTree(display, *below, &root_return, &parent, &children, &count);
        XFree(children);
    }
    if (below && parent == DefaultRootWindow(display)) {
        XWindowChanges changes{};
        changes.sibling = *below;
        changes.stack_mode = Below;
        XConfigureWindow(display, window, CWSibling | CWStackMode, &changes);
    }
    if (show) {
        XMapWindow(display, window);
    }
    XFlush(display);
    return window;
}

// A plain, untitled, white top-level window over the client rectangle `area` of `dialog`. Its
// gravity is static: a window manager puts its client area exactly there, the frame around.
Window open_cover(Window dialog, Rect area) {
    const int screen = DefaultScreen(display);
    int x, y;
    Window child;
    XTranslateCoordinates(display, dialog, RootWindow(display, screen), area.x, area.y, &x, &y,
                          &child);
    const Window cover =
        XCreateSimpleWindow(display, RootWindow(display, screen), x, y, area.width, area.height, 0,
                            BlackPixel(display, screen), WhitePixel(display, screen));
    XSizeHints hints{};
    hints.flags = USPosition | PPosition | PWinGravity;
    hints.x = x;
    hints.y = y;
    hints.win_gravity = StaticGravity;
    XSetWMNormalHints(display, cover, &hints);
    // Kept above other windows, so that a window manager does not raise the dialog over it
    // when the dialog is clicked elsewhere.
    const Atom above = XInternAtom(display, "_NET_WM_STATE_ABOVE", False);
    XChangeProperty(display, cover, XInternAtom(display, "_NET_WM_STATE", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char *>(&above), 1);
    XSelectInput(display, cover, ButtonPressMask | StructureNotifyMask);
    XMapRaised(display, cover);
    XFlush(display);
    return cover;
}

std::string cell_text(const Look &look, int x, int y) {
    const std::optional<Cell> cell = cell_at(look, x, y);
    return cell ? std::to_string(cell->column) + " " + std::to_string(cell->row) : "- -";
}

} // namespace

int main(int argc, char **argv) {
    const std::optional<Arguments> parsed = parse_arguments(argc, argv);
    if (!parsed) {
        std::fprintf(
            stderr,
            "usage: standin_dialog close|random|reopen|stay|unmapped|iconified|flap X Y "
            "LOG [N] [--cell WxH] [--gap WxH] [--at X,Y] [--variant "
            "opening|later|blank] [--size WxH] [--background RRGGBB] [--corner R] [--cover C,R | "
            "--cover X,Y,W,H] [--cover-until FILE] [--ignore-clicks N] [--moves N] [--every MS] "
            "[--by DX,DY] [--appearances N] [--title TEXT]... [--class NAME,CLASS] "
            "[--dialog yes]\n");
        return 2;
    }
    const Arguments &args = *parsed;
    const std::string &mode = args.mode;
    identity = {args.titles, 0, args.instance, args.class_name, args.dialog, None};
    display = XOpenDisplay(nullptr);
    log_file = std::fopen(args.log.c_str(), "a");
    if (display == nullptr || log_file == nullptr) {
        std::fprintf(stderr, "standin_dialog: no display or log\n");
        return 1;
    }
    const Look &look = args.look;
    if (look.variant != Variant::blank) {
        log_line("grid " + std::to_string(look.left) + " " + std::to_string(look.top) + " " +
                 std::to_string(look.cell_width) + " " + std::to_string(look.cell_height) + " " +
                 std::to_string(look.gap_x) + " " + std::to_string(look.gap_y));
    }
    const Pixmap picture = draw_dialog(display, look);
    // What it shows once reopened: a later roll's dialog.
    Look later_look = look;
    if (later_look.variant == Variant::opening) {
        later_look.variant = Variant::later;
    }
    const Pixmap later_picture = draw_dialog(display, later_look);

    Window window = open_window(args.x, args.y, look, picture, mode != "unmapped");
    if (mode == "unmapped") {
        log_line("unmapped");
    }
    Clock::time_point reopen_at = NEVER;
    Clock::time_point check_pointer_at = NEVER;
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> reopen_ms(0, 1000);

    // iconified: whether it has asked to be iconified (once: shown again, it stays shown).
    bool iconified = false;

    // The covering window, once opened, and when it goes.
    std::optional<Window> cover;
    bool cover_done = !args.cover;
    bool covered = false;

    // Clicks still to be ignored; moves still to make since the window was last shown, the next
    // one's moment, and whether it is away from where it was shown.
    int to_ignore = args.ignore_clicks;
    int appearances = 1;
    int moves_left = 0;
    Clock::time_point move_at = NEVER;
    bool away = false;

    // flap: when the window next appears or vanishes, and how many appearances are left.
    std::uniform_int_distribution<int> lifetime_ms(0, 1500);
    std::uniform_int_distribution<int> gap_ms(0, 200);
    int appearances_left = args.appearances - 1;
    bool shown = true;
    Clock::time_point flap_at = NEVER;
    if (mode == "flap") {
        flap_at = Clock::now() + std::chrono::milliseconds(lifetime_ms(random));
    }
    for (;;) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (cover && event.xany.window == *cover) {
                if (event.type == MapNotify) {
                    XWindowAttributes a;
                    XGetWindowAttributes(display, *cover, &a);
                    int x, y;
                    Window child;
                    XTranslateCoordinates(display, *cover, DefaultRootWindow(display), 0, 0, &x, &y,
                                          &child);
                    log_line("covered " + std::to_string(x) + " " + std::to_string(y) + " " +
                             std::to_string(a.width) + " " + std::to_string(a.height) + " " +
                             local_ms());
                    covered = true;
                } else if (event.type == ButtonPress) {
                    log_line("cover press " + std::to_string(event.xbutton.x) + " " +
                             std::to_string(event.xbutton.y));
                }
                continue;
            }
            if (event.type == MapNotify) {
                log_line("mapped " + local_ms());
                if (args.moves != 0) {
                    moves_left = args.moves;
                    move_at = Clock::now();
                    away = false;
                }
                if (mode == "iconified" && !iconified) {
                    XIconifyWindow(display, window, DefaultScreen(display));
                    iconified = true;
                }
                if (!cover_done) {
                    cover = open_cover(window, *args.cover);
                    cover_done = true;
                }
            } else if (event.type == UnmapNotify && mode == "iconified") {
                log_line("iconified");
            } else if (event.type == ReparentNotify) {
                log_line("reparented");
            } else if (event.type == Expose && event.xexpose.send_event) {
                // Asked to draw the area again, as a program does: the server paints it anew
                // from the window's picture.
                const XExposeEvent &e = event.xexpose;
                XClearArea(display, window, e.x, e.y, static_cast<unsigned>(e.width),
                           static_cast<unsigned>(e.height), False);
                XFlush(display);
                log_line("drawn again " + local_ms());
            } else if ((event.type == EnterNotify || event.type == LeaveNotify) &&
                       event.xcrossing.mode == NotifyNormal) {
                log_line(std::string(event.type == EnterNotify ? "enter " : "leave ") +
                         std::to_string(event.xcrossing.time));
            } else if (event.type == ButtonPress || event.type == ButtonRelease) {
                const XButtonEvent &b = event.xbutton;
                log_line(std::string(event.type == ButtonPress ? "press " : "release ") +
                         std::to_string(b.x) + " " + std::to_string(b.y) + " " +
                         std::to_string(b.time) + " " + local_ms() + " " +
                         cell_text(look, b.x, b.y) + " " + std::to_string(b.button));
                if (event.type == ButtonRelease && b.button == Button1) {
                    check_pointer_at = Clock::now() + SETTLE;
                    const bool closes = mode == "close" || mode == "random" || mode == "reopen";
                    if (closes && to_ignore > 0) {
                        --to_ignore;
                        log_line("ignored");
                    } else if (closes) {
                        XDestroyWindow(display, window);
                        XFlush(display);
                        move_at = NEVER;
                        const bool last = args.appearances_at_most != 0 &&
                                          appearances++ >= args.appearances_at_most;
                        reopen_at = last ? NEVER
                                         : Clock::now() +
                                               (mode == "close" ? SETTLE
                                                : mode == "reopen"
                                                    ? Clock::duration::zero()
                                                    : std::chrono::milliseconds(reopen_ms(random)));
                    }
                }
            }
        }
        const Clock::time_point now = Clock::now();
        if (now >= check_pointer_at) {
            Window root, child;
            int root_x, root_y, window_x, window_y;
            unsigned int mask;
            XQueryPointer(display, DefaultRootWindow(display), &root, &child, &root_x, &root_y,
                          &window_x, &window_y, &mask);
            log_line("pointer " + std::to_string(root_x) + " " + std::to_string(root_y));
            check_pointer_at = NEVER;
        }
        if (covered && access(args.cover_until.c_str(), F_OK) == 0) {
            XDestroyWindow(display, *cover);
            XSync(display, False);
            log_line("uncovered " + local_ms());
            covered = false;
        }
        if (now >= flap_at) {
            if (shown) {
                XDestroyWindow(display, window);
                XFlush(display);
                log_line("vanished");
                flap_at = now + std::chrono::milliseconds(gap_ms(random));
                if (appearances_left-- == 0) {
                    log_line("done");
                    flap_at = NEVER;
                }
            } else {
                window = open_window(args.x, args.y, look, picture, true);
                flap_at = now + std::chrono::milliseconds(lifetime_ms(random));
            }
            shown = !shown;
        }
        if (now >= reopen_at) {
            window = open_window(args.x, args.y, look, mode == "reopen" ? picture : later_picture,
                                 true, covered ? cover : std::nullopt);
            reopen_at = NEVER;
        }
        if (now >= move_at) {
            away = !away;
            const int x = args.x + (away ? args.by_x : 0);
            const int y = args.y + (away ? args.by_y : 0);
            XMoveWindow(display, window, x, y);
            XFlush(display);
            log_line("moved " + std::to_string(x) + " " + std::to_string(y) + " " + local_ms());
            move_at = --moves_left == 0 ? NEVER : now + std::chrono::milliseconds(args.every_ms);
        }
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, 10);
    }
}
