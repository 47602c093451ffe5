// Gives an X window a picture as its background, so that the server draws it itself, from the
// moment the window is mapped and after every exposure.
#pragma once

#include "dialog/desktop.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <vector>

// `pixels` holds width * height pixels, the top row first; the window is resized to fit them.
inline void set_window_picture(Display *display, Window window, const std::vector<Pixel> &pixels,
                               int width, int height) {
    const auto w = static_cast<unsigned>(width);
    const auto h = static_cast<unsigned>(height);
    const int screen = DefaultScreen(display);
    const auto depth = static_cast<unsigned>(DefaultDepth(display, screen));
    XResizeWindow(display, window, w, h);
    const Pixmap pixmap = XCreatePixmap(display, window, w, h, depth);
    std::vector<std::uint32_t> data(pixels.begin(), pixels.end());
    XImage *image = XCreateImage(display, DefaultVisual(display, screen), depth, ZPixmap, 0,
                                 reinterpret_cast<char *>(data.data()), w, h, 32, 0);
    const GC gc = XCreateGC(display, pixmap, 0, nullptr);
    XPutImage(display, pixmap, gc, image, 0, 0, 0, 0, w, h);
    image->data = nullptr; // the vector owns it
    XDestroyImage(image);
    XFreeGC(display, gc);
    XSetWindowBackgroundPixmap(display, window, pixmap);
    XFreePixmap(display, pixmap);
}
