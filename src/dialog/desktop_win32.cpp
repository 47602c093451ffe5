// The desktop on Windows: the dialog by its window title, its pixels through GDI, the click
// through mouse_event. The program is DPI-aware (dicefeeder.manifest), so every position here
// is in physical pixels, as the pixels are.
#include "dialog/desktop.h"

#include <windows.h>

#include <cstring>
#include <vector>

const char *open_desktop() {
    return nullptr;
}

namespace {

struct WindowSearch {
    const char *title;
    std::size_t title_length;
    // Where each window's title is read: one character more than the title and its end, so a
    // longer title can't pass for it.
    std::vector<char> text;
    HWND found;
};

// Whether `window` is titled exactly `search.title`: the whole title, case included.
bool has_title(HWND window, WindowSearch &search) {
    std::vector<char> &text = search.text;
    const int length = GetWindowTextA(window, text.data(), static_cast<int>(text.size()));
    return length >= 0 && static_cast<std::size_t>(length) == search.title_length &&
           std::memcmp(text.data(), search.title, search.title_length) == 0;
}

// Called for each top-level window, the topmost first; stops at the first that will do.
BOOL CALLBACK take_if_dialog(HWND window, LPARAM search_address) {
    WindowSearch &search = *reinterpret_cast<WindowSearch *>(search_address);
    // A hidden or minimised window has no point on the screen to click.
    if (!IsWindowVisible(window) || IsIconic(window) || !has_title(window, search)) {
        return TRUE;
    }
    search.found = window;
    return FALSE;
}

} // namespace

// Each top-level window in z-order rather than FindWindowA, which compares titles without
// regard to case and returns one window only: a hidden window of the same title (one a program
// keeps for reuse) would hide a visible dialog behind it for good.
std::optional<DialogHandle> find_window(const char *title) {
    const std::size_t length = std::strlen(title);
    WindowSearch search{title, length, std::vector<char>(length + 2), nullptr};
    EnumWindows(take_if_dialog, reinterpret_cast<LPARAM>(&search));
    if (search.found == nullptr) {
        return std::nullopt;
    }
    return reinterpret_cast<DialogHandle>(search.found);
}

std::optional<ClientArea> client_area(DialogHandle window) {
    HWND hwnd = reinterpret_cast<HWND>(window);
    if (!IsWindow(hwnd)) {
        return std::nullopt;
    }
    POINT origin = {0, 0};
    RECT client;
    if (!ClientToScreen(hwnd, &origin) || !GetClientRect(hwnd, &client)) {
        return std::nullopt;
    }
    return ClientArea{{origin.x, origin.y}, client.right - client.left, client.bottom - client.top};
}

// Copied with BitBlt from the window's own DC rather than through PrintWindow: PrintWindow has
// the dialog draw itself once more into a DC of ours (WM_PRINT, WM_PRINTCLIENT), which Wine
// can't do across processes (it returns success and a black picture) and which a program that
// draws only on WM_PAINT doesn't answer; BitBlt reads the pixels the dialog has drawn. Where
// the desktop composes windows (Windows since Vista, always since 8; an X compositing manager
// under Wine), that includes the parts another window covers.
std::vector<Pixel> client_pixels(DialogHandle window, ClientArea area) {
    HWND hwnd = reinterpret_cast<HWND>(window);
    if (area.width <= 0 || area.height <= 0 || !IsWindow(hwnd)) {
        return {};
    }
    HDC window_dc = GetDC(hwnd);
    if (window_dc == nullptr) {
        return {};
    }
    // 32 bits a pixel, the top row first (a negative height): each pixel a DWORD 0xXXRRGGBB.
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = area.width;
    info.bmiHeader.biHeight = -area.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void *bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(window_dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC memory_dc = CreateCompatibleDC(window_dc);
    std::vector<Pixel> pixels;
    if (bitmap != nullptr && memory_dc != nullptr) {
        HGDIOBJ previous = SelectObject(memory_dc, bitmap);
        if (BitBlt(memory_dc, 0, 0, area.width, area.height, window_dc, 0, 0, SRCCOPY)) {
            GdiFlush();
            const DWORD *drawn = static_cast<const DWORD *>(bits);
            pixels.resize(static_cast<std::size_t>(area.width) *
                          static_cast<std::size_t>(area.height));
            for (std::size_t i = 0; i < pixels.size(); ++i) {
                pixels[i] = drawn[i] & 0x00ffffff;
            }
        }
        SelectObject(memory_dc, previous);
    }
    if (memory_dc != nullptr) {
        DeleteDC(memory_dc);
    }
    if (bitmap != nullptr) {
        DeleteObject(bitmap);
    }
    ReleaseDC(hwnd, window_dc);
    return pixels;
}

bool window_receives_click(DialogHandle window, ScreenPoint point) {
    HWND hwnd = reinterpret_cast<HWND>(window);
    HWND hit = WindowFromPoint(POINT{point.x, point.y});
    return hit != nullptr && (hit == hwnd || IsChild(hwnd, hit));
}

ScreenPoint pointer_position() {
    POINT position = {0, 0};
    GetCursorPos(&position);
    return {position.x, position.y};
}

void move_pointer(ScreenPoint to) {
    SetCursorPos(to.x, to.y);
}

void left_button_down() {
    mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
}

void left_button_up() {
    mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
}
