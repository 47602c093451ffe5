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

// A top-level window of the platform (an X11 Window, a Win32 HWND).
using DialogHandle = std::uintptr_t;

// Whether the window system still answers. Lost is for good: the X server went away. (A Win32
// desktop is never lost.)
enum class Link { up, lost };

// Connects to the desktop, once, before any other call, and from then on follows its news.
// Returns nothing on success, or the one-line message (with its line end) that says why the
// desktop can't be used.
const char *open_desktop();

// The visible top-level window whose title is exactly `title`, the topmost one if several are; a
// window on another virtual desktop, hidden, minimised or iconified is not visible. `shown` tells
// that window's appearances apart: a window hidden and shown again is found with another value,
// as a new window would be (values are only ever compared). Known from the news the window
// system has sent so far and from a look at each window titled so, or found before: a window
// that one call finds hidden (X11: unmapped; Win32: not visible) and a later call finds shown is
// a new appearance even when no news told of it (Wine tells of no hiding); a caller that must not
// miss a brief hiding calls as often as it needs.
struct WindowSearch {
    Link link;
    std::optional<DialogHandle> window;
    std::uint32_t shown = 0;
};
WindowSearch find_window(const char *title);

// Blocks until the window system tells of a change among the top-level windows (one made,
// shown, hidden, destroyed, renamed, moved or resized) or until `milliseconds` have passed,
// whichever comes first; returns at once when such news is already waiting. Never a busy wait.
// Link::lost when the desktop is lost.
Link wait_for_news(std::int32_t milliseconds);

// Fills `view` with what the window system shows of `window` now, reusing its storage.
void view_window(DialogHandle window, WindowView &view);

// What became of a guarded click.
enum class ClickOutcome {
    pressed, // pressed and released at the point, the pointer put back
    moved,   // the window's client area is no longer `expected`: nothing pressed
    other,   // a click at the point would reach another window: nothing pressed
    stuck,   // the pointer could not be put at the point: nothing pressed
    gone,    // the window has gone: nothing pressed
    lost     // the desktop is lost
};

// Clicks `target` with the primary button (whichever physical button the desktop maps to it:
// the right one of a mouse set up for a left hand) as one step that no other program can come
// between: checks that `window`'s client area is still `expected` and that a click at `target`
// reaches `window` (or a window inside it), moves the pointer there, checks that it is there,
// presses and releases the button, and puts the pointer back exactly where it was. Presses
// nothing when a check fails; the pointer ends where it was in every case. Waits for nothing but
// the window system's answers.
ClickOutcome click_window(DialogHandle window, ClientArea expected, ScreenPoint target);
