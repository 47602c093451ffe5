// A recording fake of the desktop and console seams: what the desktop holds, and every call.
#pragma once

#include "dialog/desktop.h"

#include <optional>
#include <string>
#include <vector>

struct FakeDesktop {
    Link link = Link::up;                  // what find_window says of the desktop
    std::optional<DialogHandle> window;    // the one window find_window finds, whatever the title
    WindowView view;                       // what view_window shows of it, in the window's space
    ClickTaker taker = ClickTaker::window; // who takes a click
    bool vanishes = false;                 // whether the window goes when asked who takes a click
    bool stuck = false;                    // whether the pointer can't be moved
    // The window's coordinate space against the screen's: a point (x, y) of the window's space
    // is (x * scale, y * scale) on the screen. pointer is in the screen's pixels.
    double scale = 1.0;
    bool in_window_space = false;
    ScreenPoint pointer{0, 0};
    std::vector<std::string> calls; // e.g. "find_window GNU Backgammon - Dice", "move 605 280"
};

// Reset by each test that uses it.
extern FakeDesktop fake;

// A window shown with its client area at `origin`, `width` x `height`, showing `pixels`, on a
// screen of 1600 x 1200 with nothing above it.
WindowView shown_view(ScreenPoint origin, std::int32_t width, std::int32_t height,
                      std::vector<Pixel> pixels);
