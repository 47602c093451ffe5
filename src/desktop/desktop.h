// The desktop seam: what the window system can tell about the dice dialog, its news, and one
// guarded click. One source file per platform implements it (desktop_x11.cpp, desktop_win32.cpp);
// unit tests link a recording fake. The platform files report facts and decide nothing: which
// pixels count as seen, where to click and whether to, are the portable code's (dialog.cpp).
//
// Positions are in the coordinate space of the window they concern: on Windows a program that is
// not DPI-aware is drawn at 96 DPI and stretched on a scaled display, and its positions, pixels
// and clicks agree only in its own space, which view_window and click_window speak for the
// length of the call. On X11 there is one space, the screen's pixels.
#pragma once

#include "core/screen.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Whether the window system still answers. Lost is for good: the X server went away. (A Win32
// desktop is never lost.)
enum class Link { up, lost };

// Connects to the desktop, once, before any other call, and from then on follows its news.
// Returns nothing on success, or the one-line message (with its line end) that says why the
// desktop can't be used.
const char *open_desktop();

// What a lookup asks for: the windows titled exactly as one of `titles` (UTF-8, case included),
// and the dialogs of the program `program` under any title. A program is named as GNU
// Backgammon's is, "gnubg": on X11 the window's WM_CLASS names it (its instance or its class, in
// any case: "gnubg", "Gnubg"); on Windows its process's image does (gnubg.exe, in any case).
struct WindowQuery {
    std::span<const char *const> titles;
    const char *program;
};

// A window in view that a lookup found, and what the window system tells of it: facts only.
struct WindowFound {
    DialogHandle window;
    // Its appearance: a window hidden and shown again is found with another value, as a new
    // window would be (values are only ever compared). Known from the news the window system has
    // sent so far and from a look at each window found: a window that one call finds hidden (X11:
    // unmapped; Win32: not visible) and a later call finds shown is a new appearance even when no
    // news told of it (Wine tells of no hiding); a caller that must not miss a brief hiding calls
    // as often as it needs.
    std::uint32_t shown;
    std::string title; // in UTF-8 (X11: _NET_WM_NAME, else WM_NAME; Win32: the wide title)
    bool programs;     // the program asked for owns it
    // A dialog: X11 a window of type _NET_WM_WINDOW_TYPE_DIALOG, or of no type and
    // WM_TRANSIENT_FOR another; Win32 a window owned by another, as a program's dialog is by its
    // main window, and not a tool window (a menu, a tooltip).
    bool dialog;
};

// The visible top-level windows that `query` asks for, into `found` (its storage reused), the
// topmost first; a window on another virtual desktop, hidden, minimised or iconified is not
// visible. Known from the news the window system has sent so far, and from a look at each window
// asked for: what is read of a window (its title, class and kind) is read once, and again only
// when the news tells of its change. Link::lost when the desktop is lost.
Link find_windows(const WindowQuery &query, std::vector<WindowFound> &found);

// Blocks until the window system tells of a change among the top-level windows (one made,
// shown, hidden, destroyed, renamed, moved or resized), of the drawing of a window found
// (drawing_told), or of a signal asking the tool to end, or until `milliseconds` have passed,
// whichever comes first; returns at once when such news is already waiting. Never a busy wait.
// Link::lost when the desktop is lost.
Link wait_for_news(std::int32_t milliseconds);

// Fills `view` with what the window system shows of `window` now, reusing its storage: all but
// its pixels, which are left empty.
void view_window(DialogHandle window, WindowView &view);

// Reads into view.pixels the pixels of `window`'s client area where `view` (from view_window)
// has it: none when they can't be read. The state becomes gone or lost when the window or the
// desktop has gone meanwhile.
void view_pixels(DialogHandle window, WindowView &view);

// Asks the program that owns `window` to draw `area` of it again, as it would an area uncovered
// (X11: an Expose event; on Windows, where a window is placed before it is shown, nothing).
void ask_to_draw(DialogHandle window, ClientArea area);

// What became of a guarded click.
enum class ClickOutcome {
    pressed, // pressed and released at the point
    // pressed and released, but the window moved, was hidden or closed between the checks and the
    // press (a desktop that does not hold the server grab): the press may have landed elsewhere
    pressed_unsure,
    moved, // the window's client area is no longer `expected`: nothing pressed
    other, // a click at the point would reach another window: nothing pressed
    stuck, // the pointer could not be put at the point: nothing pressed
    gone,  // the window has gone: nothing pressed
    lost   // the desktop is lost
};

// Where the pointer goes once the button is released: back where the user had it when that lies
// outside `leave` (the window's top-level window, frame and all), else to the first of `ways_off`
// where it comes to rest outside `leave`, so that it never rests on a window that may be closing
// (X11, where a program may ask the server what lies under the pointer as the window goes; on
// Windows no such question can fail, and the pointer goes back at once).
struct PointerPlan {
    ScreenRect leave{};
    DialogHandle top_level = 0; // the window whose place `leave` is
    std::vector<ScreenPoint> ways_off;
};

// Where the pointer was and is: `user` where the user had it before the click, `at` where the
// click left it; `away` when that is not the user's place.
struct PointerAfter {
    ScreenPoint user{};
    ScreenPoint at{};
    bool away = false;
};

// Clicks `target` with the primary button (whichever physical button the desktop maps to it:
// the right one of a mouse set up for a left hand) as one guarded step: checks that `window`'s
// client area is still `expected` and that a click at `target` reaches `window` (or a window
// inside it), moves the pointer there, checks that it is there, presses and releases the button,
// and moves the pointer as `plan` says, telling in `after` where it left it. Presses nothing when
// a check fails, and then the pointer ends where it was. Where the server holds its grab no other
// program can come between the checks and the press; where it does not (Xwayland), the order of
// the server's news and the tool's requests tells whether the window moved between them
// (pressed_unsure). Waits for nothing but the window system's answers.
ClickOutcome click_window(DialogHandle window, ClientArea expected, ScreenPoint target,
                          const PointerPlan &plan, PointerAfter &after);

// Whether the top-level window `window` is still in view: mapped, and not destroyed. A window that
// is no longer in view can't be named by any program's question of what lies under the pointer.
bool window_in_view(DialogHandle window);

// Moves the pointer from `from` to `to`, only if it is still at `from` (the user has not moved it
// since): true when it was.
bool put_pointer_back(ScreenPoint from, ScreenPoint to);

// The signal (SIGINT, SIGTERM, SIGHUP; on Windows the console's Ctrl+C, Ctrl+Break or close) that
// asked the tool to end, or 0. Asking wakes wait_for_news. From the moment open_desktop succeeds.
int ending_asked();

// Ends the process as the signal `asked` would have ended it without the tool's handler.
[[noreturn]] void end_as_asked(int asked);
