// Gives an X window a picture as its background, so that the server draws it itself, from the
// moment the window is mapped and after every exposure. Works at any depth and visual: each
// colour is allocated in the default colormap, as a program draws it.
#pragma once

#include "desktop/desktop.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <cstdlib>
#include <map>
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
    XImage *image = XCreateImage(display, DefaultVisual(display, screen), depth, ZPixmap, 0,
                                 nullptr, w, h, 32, 0);
    image->data = static_cast<char *>(std::malloc(std::size_t(image->bytes_per_line) * h));
    std::map<Pixel, unsigned long> allocated;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Pixel rgb = pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)];
            auto found = allocated.find(rgb);
            if (found == allocated.end()) {
                XColor colour{};
                colour.red = static_cast<unsigned short>(((rgb >> 16) & 0xff) * 257);
                colour.green = static_cast<unsigned short>(((rgb >> 8) & 0xff) * 257);
                colour.blue = static_cast<unsigned short>((rgb & 0xff) * 257);
                XAllocColor(display, DefaultColormap(display, screen), &colour);
                found = allocated.emplace(rgb, colour.pixel).first;
            }
            XPutPixel(image, x, y, found->second);
        }
    }
    const GC gc = XCreateGC(display, pixmap, 0, nullptr);
    XPutImage(display, pixmap, gc, image, 0, 0, 0, 0, w, h);
    XDestroyImage(image); // frees the data too
    XFreeGC(display, gc);
    XSetWindowBackgroundPixmap(display, window, pixmap);
    XFreePixmap(display, pixmap);
}
