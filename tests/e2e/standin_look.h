// The picture of the stand-in dice dialog's client area on X11, drawn as the backgammon program
// draws its dice dialog, where standin_geometry.h puts its parts.
#pragma once

#include "standin_geometry.h"

#include <X11/Xlib.h>

// The client area's picture, as a pixmap of look.width x look.height.
Pixmap draw_dialog(Display *display, const Look &look);
