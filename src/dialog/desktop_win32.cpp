// The desktop on Windows: the dialog among the top-level windows by its title, its client area
// and pixels through GDI, the windows above it in z-order, the click through mouse_event. The
// program is per-monitor DPI-aware (dicefeeder.manifest): outside a window's space every position
// here is in physical pixels. Functions that not every Windows version has (per-thread DPI
// awareness, the desktop window manager's) are looked up at run time; without them nothing
// changes, and a desktop is taken not to compose.
#include "dialog/desktop.h"

#include <windows.h>

#include <cstring>
#include <vector>

namespace {

// DWMWA_CLOAKED: a window on another virtual desktop, or hidden by the shell, is cloaked.
constexpr DWORD CLOAKED_ATTRIBUTE = 14;

using DpiContext = void *; // DPI_AWARENESS_CONTEXT
using GetWindowDpiAwarenessContextCall = DpiContext(WINAPI *)(HWND);
using SetThreadDpiAwarenessContextCall = DpiContext(WINAPI *)(DpiContext);
using DwmIsCompositionEnabledCall = HRESULT(WINAPI *)(BOOL *);
using DwmGetWindowAttributeCall = HRESULT(WINAPI *)(HWND, DWORD, void *, DWORD);

struct LaterFunctions {
    GetWindowDpiAwarenessContextCall window_dpi_context = nullptr;
    SetThreadDpiAwarenessContextCall set_thread_dpi_context = nullptr;
    DwmIsCompositionEnabledCall composition_enabled = nullptr;
    DwmGetWindowAttributeCall window_attribute = nullptr;
};
LaterFunctions later;

// A function of `module` by name, or nothing. The detour through void (*)() is the one cast
// between function types that the compiler takes as meant.
template <typename Call> Call look_up(HMODULE module, const char *name) {
    if (module == nullptr) {
        return nullptr;
    }
    return reinterpret_cast<Call>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

bool cloaked(HWND window) {
    DWORD value = 0;
    return later.window_attribute != nullptr &&
           later.window_attribute(window, CLOAKED_ATTRIBUTE, &value, sizeof value) == S_OK &&
           value != 0;
}

// In view: shown, not minimised, not cloaked.
bool in_view(HWND window) {
    return IsWindowVisible(window) && !IsIconic(window) && !cloaked(window);
}

struct WindowSearchState {
    const char *title;
    std::size_t title_length;
    // Where each window's title is read: one character more than the title and its end, so a
    // longer title can't pass for it.
    std::vector<char> text;
    HWND found;
};

// Whether `window` is titled exactly `search.title`: the whole title, case included.
bool has_title(HWND window, WindowSearchState &search) {
    std::vector<char> &text = search.text;
    const int length = GetWindowTextA(window, text.data(), static_cast<int>(text.size()));
    return length >= 0 && static_cast<std::size_t>(length) == search.title_length &&
           std::memcmp(text.data(), search.title, search.title_length) == 0;
}

// Called for each top-level window, the topmost first; stops at the first that will do.
BOOL CALLBACK take_if_dialog(HWND window, LPARAM search_address) {
    WindowSearchState &search = *reinterpret_cast<WindowSearchState *>(search_address);
    if (!in_view(window) || !has_title(window, search)) {
        return TRUE;
    }
    search.found = window;
    return FALSE;
}

ScreenRect rect_of(const RECT &r) {
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

// The client area's pixels, copied with BitBlt from the window's own DC rather than through
// PrintWindow: PrintWindow has the dialog draw itself once more into a DC of ours (WM_PRINT,
// WM_PRINTCLIENT), which Wine can't do across processes (it returns success and a black picture)
// and which a program that draws only on WM_PAINT doesn't answer; BitBlt reads the pixels the
// dialog has drawn. Where the desktop does not compose, what other windows cover reads as their
// pixels.
std::vector<Pixel> read_pixels(HWND window, ClientArea area) {
    if (area.width <= 0 || area.height <= 0) {
        return {};
    }
    HDC window_dc = GetDC(window);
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
    ReleaseDC(window, window_dc);
    return pixels;
}

} // namespace

const char *open_desktop() {
    HMODULE user32 = GetModuleHandleA("user32.dll");
    later.window_dpi_context =
        look_up<GetWindowDpiAwarenessContextCall>(user32, "GetWindowDpiAwarenessContext");
    later.set_thread_dpi_context =
        look_up<SetThreadDpiAwarenessContextCall>(user32, "SetThreadDpiAwarenessContext");
    // From the system folder only, never a DLL of that name beside the program.
    HMODULE dwm = LoadLibraryExA("dwmapi.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    later.composition_enabled =
        look_up<DwmIsCompositionEnabledCall>(dwm, "DwmIsCompositionEnabled");
    later.window_attribute = look_up<DwmGetWindowAttributeCall>(dwm, "DwmGetWindowAttribute");
    return nullptr;
}

// Each top-level window in z-order rather than FindWindowA, which compares titles without
// regard to case and returns one window only: a hidden window of the same title (one a program
// keeps for reuse) would hide a visible dialog behind it for good.
WindowSearch find_window(const char *title) {
    const std::size_t length = std::strlen(title);
    WindowSearchState search{title, length, std::vector<char>(length + 2), nullptr};
    EnumWindows(take_if_dialog, reinterpret_cast<LPARAM>(&search));
    if (search.found == nullptr) {
        return {Link::up, std::nullopt};
    }
    return {Link::up, reinterpret_cast<DialogHandle>(search.found)};
}

WindowView view_window(DialogHandle handle) {
    HWND window = reinterpret_cast<HWND>(handle);
    WindowView view;
    POINT origin = {0, 0};
    RECT client;
    if (!IsWindow(window) || !ClientToScreen(window, &origin) || !GetClientRect(window, &client)) {
        return view; // gone
    }
    view.area = {{origin.x, origin.y}, client.right - client.left, client.bottom - client.top};
    view.pixels = read_pixels(window, view.area);
    view.screen = {GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                   GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    for (HWND w = GetWindow(window, GW_HWNDPREV); w != nullptr; w = GetWindow(w, GW_HWNDPREV)) {
        RECT r;
        if (in_view(w) && GetWindowRect(w, &r)) {
            view.above.push_back(rect_of(r));
        }
    }
    BOOL composes = FALSE;
    view.composes = later.composition_enabled != nullptr &&
                    later.composition_enabled(&composes) == S_OK && composes;
    view.state = IsWindow(window) ? WindowView::State::shown : WindowView::State::gone;
    return view;
}

ClickTaker who_takes_click(DialogHandle handle, ScreenPoint point) {
    HWND window = reinterpret_cast<HWND>(handle);
    if (!IsWindow(window)) {
        return ClickTaker::gone;
    }
    HWND hit = WindowFromPoint(POINT{point.x, point.y});
    return hit != nullptr && (hit == window || IsChild(window, hit)) ? ClickTaker::window
                                                                     : ClickTaker::other;
}

WindowSpace speak_window_space(DialogHandle handle) {
    if (later.window_dpi_context == nullptr || later.set_thread_dpi_context == nullptr) {
        return {0};
    }
    const DpiContext context = later.window_dpi_context(reinterpret_cast<HWND>(handle));
    if (context == nullptr) {
        return {0};
    }
    return {reinterpret_cast<std::uintptr_t>(later.set_thread_dpi_context(context))};
}

void leave_window_space(WindowSpace space) {
    if (space.previous != 0) {
        later.set_thread_dpi_context(reinterpret_cast<DpiContext>(space.previous));
    }
}

ScreenPoint pointer_position() {
    POINT position = {0, 0};
    GetCursorPos(&position);
    return {position.x, position.y};
}

bool move_pointer(ScreenPoint to) {
    return SetCursorPos(to.x, to.y) != 0;
}

void left_button_down() {
    mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
}

void left_button_up() {
    mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
}
