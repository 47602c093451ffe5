// What a window shows, in the terms the desktop reports it and the pictures are read in:
// positions and rectangles of the screen, pixels, and one window's view.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

// A top-level window of the platform (an X11 Window, a Win32 HWND).
using DialogHandle = std::uintptr_t;

// A position in screen pixels, in the window's space.
struct ScreenPoint {
    std::int32_t x;
    std::int32_t y;
};

// A rectangle of the screen: [x, x + width) x [y, y + height).
struct ScreenRect {
    std::int32_t x;
    std::int32_t y;
    std::int32_t width;
    std::int32_t height;
};

// Whether `point` lies in `rect`.
inline bool contains(ScreenRect rect, ScreenPoint point) {
    return point.x >= rect.x && point.x - rect.x < rect.width && point.y >= rect.y &&
           point.y - rect.y < rect.height;
}

// Where a window's client area is on the screen, and its size in pixels.
struct ClientArea {
    ScreenPoint origin;
    std::int32_t width;
    std::int32_t height;

    friend bool operator==(const ClientArea &a, const ClientArea &b) {
        return a.origin.x == b.origin.x && a.origin.y == b.origin.y && a.width == b.width &&
               a.height == b.height;
    }
};

// A pixel as 0x00RRGGBB. One the platform could not read at all is UNREAD_PIXEL, which no colour
// equals.
using Pixel = std::uint32_t;
inline constexpr Pixel UNREAD_PIXEL = 0xff000000;

// A picture of a client area: width * height pixels, the top row first.
struct Picture {
    const Pixel *pixels;
    std::int32_t width;
    std::int32_t height;
};

// What the window system shows of a window now.
struct WindowView {
    enum class State {
        shown, // the fields below hold
        gone,  // the window has gone
        lost   // the desktop is lost
    };
    State state = State::gone;
    ClientArea area{};
    // The client area's pixels as read from the window (view_pixels), area.width * area.height of
    // them, the top row first, or none when they can't be read at all (a display whose pixels the
    // platform can't convert, a failed read) or have not been asked for. Where other windows lie
    // above it the read may give theirs; pixels off the screen may be anything or UNREAD_PIXEL.
    std::vector<Pixel> pixels;
    // The screen's bounds: no pixel outside them is seen, and no click reaches one.
    ScreenRect screen{};
    // The windows stacked above this one (their outer rectangles, frames included), in view.
    std::vector<ScreenRect> above;
    // Whether the desktop composes windows, keeping each window's own picture: then the pixels
    // under the windows above are still the window's own.
    bool composes = false;
    // Whether a window manager holds the window in a frame of its own, and that frame's outer
    // rectangle (the window's own where there is none).
    bool framed = false;
    ScreenRect frame{};
    // That top-level window: the frame, or the window itself.
    DialogHandle top_level = 0;
    // What the desktop has told of the window's place since it was last hidden (WindowView is
    // read again on its news). The window manager's word, as ICCCM has it: where it last said
    // (in a ConfigureNotify it sent, not one of the server's) that the client area's origin lies
    // on the screen; nothing when it has said nothing.
    std::optional<ScreenPoint> told_place;
    // Whether the window's frame was shown smaller than the window (kwin maps a new frame at
    // 1 x 1 and sizes it as it places it), as far as the desktop told of its showing.
    bool frame_shown_small = false;
    // Whether the window manager marks the window it focuses (_NET_WM_STATE_FOCUSED), and whether
    // it has marked this one.
    bool focus_marked = false;
    bool focused = false;
    // How many changes the window manager has made to the window and its frame so far (their
    // places, sizes and properties): only ever compared, to tell whether it has made one since.
    std::uint32_t changes = 0;
    // Whether the window's drawing is news (wait_for_news wakes on it): then a window still
    // drawing itself is read again when it draws, not on a clock.
    bool drawing_told = false;
    // The integrity levels of the process that owns the window and of this one (Windows'
    // mandatory labels, by their relative IDs: 0x2000 medium, 0x3000 high, as an elevated
    // program runs), each nothing when it can't be read; nothing on a desktop without them (X11).
    std::optional<std::uint32_t> owner_integrity;
    std::optional<std::uint32_t> own_integrity;
};
