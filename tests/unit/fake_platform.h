// A recording fake of the desktop and console seams: what the desktop holds, and every call.
#pragma once

#include "desktop/desktop.h"

#include <optional>
#include <string>
#include <vector>

struct FakeDesktop {
    Link link = Link::up;                         // what find_windows says of the desktop
    std::optional<DialogHandle> window;           // the one window, found when a lookup asks for it
    std::uint32_t shown = 1;                      // and its appearance,
    std::string title = "GNU Backgammon - Dice";  // its title,
    bool programs = false;                        // whether the program asked for owns it,
    bool dialog = false;                          // and whether it is a dialog
    WindowView view;                              // what view_window shows of it
    ClickOutcome outcome = ClickOutcome::pressed; // what a click comes to when the checks pass
    // How many clicks find the window moved (its client area shifted one pixel right each time)
    // between its reading and the press.
    int moves = 0;
    ScreenPoint pointer{0, 0};      // where the pointer is; a press leaves it as the plan says
    int ending = 0;                 // what ending_asked says
    std::vector<std::string> calls; // e.g. "find_windows", "view_window", "press 605 280",
                                    // "put back 10 10"
};

// Reset by each test that uses it.
extern FakeDesktop fake;

// A window shown with its client area at `origin`, `width` x `height`, showing `pixels`, on a
// screen of 1600 x 1200 with nothing above it.
WindowView shown_view(ScreenPoint origin, std::int32_t width, std::int32_t height,
                      std::vector<Pixel> pixels);

// The presses the fake received, as "press X Y" on the screen, in order.
std::vector<std::string> fake_presses();
