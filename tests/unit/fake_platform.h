// A recording fake of the desktop and console seams: what the desktop holds, and every call.
#pragma once

#include "dialog/desktop.h"

#include <optional>
#include <string>
#include <vector>

struct FakeDesktop {
    std::optional<DialogHandle> window; // the one window find_window finds, whatever the title
    std::optional<ClientArea> area;     // its client area; nothing once it has gone
    std::vector<Pixel> pixels;          // what client_pixels gives
    bool covered = false;               // whether another window takes every click
    bool vanishes = false;              // whether the window goes when asked who takes a click
    ScreenPoint pointer{0, 0};
    std::vector<std::string> calls; // e.g. "find_window GNU Backgammon - Dice", "move 605 280"
};

// Reset by each test that uses it.
extern FakeDesktop fake;
