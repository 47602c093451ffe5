// The desktop on Windows: the dialog among the top-level windows by its title (read as wide text
// and compared as UTF-8) or by its program's image and its owner, its client area
// and pixels through GDI, the windows above it in z-order, the click as one SendInput; news of
// the top-level windows from a WinEvent hook (shown, hidden, destroyed, renamed, moved), called
// out of context from this thread's message queue, which the wait for news pumps. The program is
// per-monitor DPI-aware (dicefeeder.manifest): outside a window's space every position here is in
// physical pixels. Functions that not every Windows version has (per-thread DPI awareness, the
// desktop window manager's) are looked up at run time; without them nothing changes, and a
// desktop is taken not to compose.
#include "desktop/desktop.h"

#include "core/text.h"

#include "desktop/primary_button.h"

#include "desktop/ending_win32.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// DWMWA_CLOAKED: a window on another virtual desktop, or hidden by the shell, is cloaked.
constexpr DWORD CLOAKED_ATTRIBUTE = 14;

using DpiContext = void *; // DPI_AWARENESS_CONTEXT
using GetWindowDpiAwarenessContextCall = DpiContext(WINAPI *)(HWND);
using SetThreadDpiAwarenessContextCall = DpiContext(WINAPI *)(DpiContext);
using DwmIsCompositionEnabledCall = HRESULT(WINAPI *)(BOOL *);
using DwmGetWindowAttributeCall = HRESULT(WINAPI *)(HWND, DWORD, void *, DWORD);
using LogicalToPhysicalPointCall = BOOL(WINAPI *)(HWND, POINT *);

struct LaterFunctions {
    GetWindowDpiAwarenessContextCall window_dpi_context = nullptr;
    SetThreadDpiAwarenessContextCall set_thread_dpi_context = nullptr;
    DwmIsCompositionEnabledCall composition_enabled = nullptr;
    DwmGetWindowAttributeCall window_attribute = nullptr;
    LogicalToPhysicalPointCall to_physical = nullptr;
    bool under_wine = false; // ntdll tells Wine's version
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

// ---- News ----

// Whether news has come since the last wait_for_news.
bool news = false;

// A top-level window's appearances: each time it is seen shown after it was seen hidden, it is
// given the next number, which no other appearance of any window has had. Seen hidden by the
// hook's news where it comes, or by a lookup's own look at the window where it does not (Wine
// tells of windows made, not of their showing, hiding or destruction).
struct Appearance {
    bool visible = false;
    std::uint32_t number = 0;
};
std::unordered_map<HWND, Appearance> appearances;
std::uint32_t last_appearance = 0;

void seen_hidden(HWND window) {
    if (const auto at = appearances.find(window); at != appearances.end()) {
        at->second.visible = false;
    }
}

void seen_shown(HWND window) {
    Appearance &appearance = appearances[window];
    if (!appearance.visible) {
        appearance.visible = true;
        appearance.number = ++last_appearance;
    }
}

// Looks at each window known from an earlier lookup or news: one no longer visible has been
// hidden, one destroyed is forgotten (its handle, should it come again, is a new appearance).
void look_at_known() {
    for (auto at = appearances.begin(); at != appearances.end();) {
        if (!IsWindow(at->first)) {
            at = appearances.erase(at);
            continue;
        }
        if (!IsWindowVisible(at->first)) {
            at->second.visible = false;
        }
        ++at;
    }
}

bool top_level(HWND window) {
    return GetAncestor(window, GA_ROOT) == window;
}

void CALLBACK take_event(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD,
                         DWORD) {
    if (window == nullptr || object != OBJID_WINDOW || child != CHILDID_SELF) {
        return;
    }
    if (event == EVENT_OBJECT_DESTROY) {
        news = news || appearances.erase(window) != 0;
        return;
    }
    if (!top_level(window)) {
        return;
    }
    if (event == EVENT_OBJECT_HIDE) {
        seen_hidden(window);
    } else if (event == EVENT_OBJECT_SHOW && appearances.count(window) != 0) {
        seen_shown(window);
    }
    news = true;
}

// Hands the hook what the window system has queued for this thread.
void take_events() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

// ---- Windows asked for ----

// How many UTF-16 units of a title are read; a longer title is cut short, and matches no title
// asked for.
constexpr int MAX_TITLE_UNITS = 512;

// The text of `length` UTF-16 units at `wide` as UTF-8.
std::string utf8_of(const wchar_t *wide, int length) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide, length, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(std::max(size, 0)), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, length, text.data(), size, nullptr, nullptr);
    return text;
}

// The file name of a process's image, its folder left off, as UTF-8, read once for each window
// and the process it belongs to.
struct Image {
    DWORD process = 0;
    std::string name;
};
std::unordered_map<HWND, Image> images;

std::string image_name(DWORD process_id) {
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process_id);
    if (process == nullptr) {
        return {};
    }
    wchar_t path[MAX_PATH * 4];
    DWORD length = static_cast<DWORD>(std::size(path));
    std::string name;
    if (QueryFullProcessImageNameW(process, 0, path, &length)) {
        const wchar_t *file = path + length;
        while (file > path && file[-1] != L'\\' && file[-1] != L'/') {
            --file;
        }
        name = utf8_of(file, static_cast<int>(path + length - file));
    }
    CloseHandle(process);
    return name;
}

const std::string &image_of(HWND window) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    Image &image = images[window];
    if (image.process != process || image.name.empty()) {
        image = {process, process == 0 ? std::string() : image_name(process)};
    }
    return image.name;
}

// Forgets the images of windows that have gone.
void forget_gone_images() {
    std::erase_if(images, [](const auto &entry) { return !IsWindow(entry.first); });
}

struct WindowSearchState {
    const WindowQuery &query;
    std::string image; // the program's image file, "gnubg.exe", in any case
    std::vector<WindowFound> &found;
    std::vector<wchar_t> text;
};

// Called for each top-level window, the topmost first: one in view that is titled as asked, or
// is a dialog (owned by another window, not a tool window) of the program asked for.
BOOL CALLBACK take_if_asked(HWND window, LPARAM search_address) {
    WindowSearchState &search = *reinterpret_cast<WindowSearchState *>(search_address);
    if (!in_view(window)) {
        return TRUE;
    }
    const int length =
        GetWindowTextW(window, search.text.data(), static_cast<int>(search.text.size()));
    const std::string title = utf8_of(search.text.data(), std::max(length, 0));
    const bool titled = std::find(search.query.titles.begin(), search.query.titles.end(), title) !=
                        search.query.titles.end();
    const bool dialog = GetWindow(window, GW_OWNER) != nullptr &&
                        (GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) == 0;
    if (!titled && !dialog) {
        return TRUE;
    }
    const bool programs = equal_ignoring_case(image_of(window), search.image);
    if (titled || programs) {
        search.found.push_back(
            {reinterpret_cast<DialogHandle>(window), 0, title, programs, dialog});
    }
    return TRUE;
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
void read_pixels(HWND window, ClientArea area, std::vector<Pixel> &pixels) {
    if (area.width <= 0 || area.height <= 0) {
        return;
    }
    HDC window_dc = GetDC(window);
    if (window_dc == nullptr) {
        return;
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
}

// ---- Integrity levels ----

// The mandatory integrity level of a process's token, by its label's relative ID; nothing when it
// can't be read.
std::optional<std::uint32_t> integrity_of(HANDLE process) {
    HANDLE token = nullptr;
    if (!OpenProcessToken(process, TOKEN_QUERY, &token)) {
        return std::nullopt;
    }
    std::optional<std::uint32_t> level;
    DWORD size = 0;
    GetTokenInformation(token, TokenIntegrityLevel, nullptr, 0, &size);
    std::vector<unsigned char> label(size);
    if (size >= sizeof(TOKEN_MANDATORY_LABEL) &&
        GetTokenInformation(token, TokenIntegrityLevel, label.data(), size, &size)) {
        PSID sid = reinterpret_cast<TOKEN_MANDATORY_LABEL *>(label.data())->Label.Sid;
        if (IsValidSid(sid) && *GetSidSubAuthorityCount(sid) > 0) {
            level = *GetSidSubAuthority(sid, *GetSidSubAuthorityCount(sid) - 1u);
        }
    }
    CloseHandle(token);
    return level;
}

// The integrity level of the process that owns `window`: asked with the least access there is,
// which a process of the same user is granted on an elevated one.
std::optional<std::uint32_t> owner_integrity(HWND window) {
    DWORD process_id = 0;
    if (GetWindowThreadProcessId(window, &process_id) == 0 || process_id == 0) {
        return std::nullopt;
    }
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process_id);
    if (process == nullptr) {
        return std::nullopt;
    }
    const std::optional<std::uint32_t> level = integrity_of(process);
    CloseHandle(process);
    return level;
}

// This process's own, read once.
std::optional<std::uint32_t> own_integrity;

// ---- Coordinate spaces ----

// The space this thread spoke before it took up a window's, to be spoken again after.
struct Space {
    DpiContext previous;
};

// Makes this thread speak `window`'s coordinate space: a program that is not DPI-aware has its
// positions, pixels and input in a space of its own on a scaled display.
Space speak_space_of(HWND window) {
    if (later.window_dpi_context == nullptr || later.set_thread_dpi_context == nullptr) {
        return {nullptr};
    }
    const DpiContext context = later.window_dpi_context(window);
    return {context == nullptr ? nullptr : later.set_thread_dpi_context(context)};
}

void leave_space(Space space) {
    if (space.previous != nullptr) {
        later.set_thread_dpi_context(space.previous);
    }
}

// ---- The click ----

// How many milliseconds a click waits, at the most, for its input to have put the pointer where
// it was sent.
constexpr int POINTER_TRIES = 100;

// The input of a press and a release of the primary button, by the buttons' switch as the user
// has it now (primary_button.h).
struct Buttons {
    DWORD down;
    DWORD up;
};
Buttons primary_buttons() {
    const bool switched = GetSystemMetrics(SM_SWAPBUTTON) != 0;
    return primary_button(switched, !later.under_wine) == PhysicalButton::right
               ? Buttons{MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP}
               : Buttons{MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP};
}

// The last click's point and the user's pointer it put back. A window system may report the
// pointer at a click's point a while after the click (Wine does, when another program takes
// its pointer news late): found there at the next click, the pointer is the user's as saved then.
struct LastClick {
    bool made = false;
    POINT at;
    POINT saved;
};
LastClick last_click;

// Whether the window is still where it was read, and a click at `target` reaches it (or a
// window inside it); `pressed` when both hold.
ClickOutcome check_click(HWND window, ClientArea expected, ScreenPoint target) {
    POINT origin = {0, 0};
    RECT client;
    if (!IsWindow(window) || !ClientToScreen(window, &origin) || !GetClientRect(window, &client)) {
        return ClickOutcome::gone;
    }
    const ClientArea now{
        {origin.x, origin.y}, client.right - client.left, client.bottom - client.top};
    if (!(now == expected)) {
        return ClickOutcome::moved;
    }
    HWND hit = WindowFromPoint(POINT{target.x, target.y});
    return hit != nullptr && (hit == window || IsChild(window, hit)) ? ClickOutcome::pressed
                                                                     : ClickOutcome::other;
}

// An absolute move to `to`, in the screen's pixels, as SendInput takes it: the whole virtual
// screen as 0 to 65535 across and down. Each pixel is given the least such value that maps back
// to it (the system takes value * size / 65536, rounded down), so the pointer lands on it exactly.
void set_absolute_move(INPUT &input, POINT to) {
    const LONGLONG left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const LONGLONG top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    const LONGLONG width = std::max(1, GetSystemMetrics(SM_CXVIRTUALSCREEN));
    const LONGLONG height = std::max(1, GetSystemMetrics(SM_CYVIRTUALSCREEN));
    input.mi.dx = static_cast<LONG>(((to.x - left) * 65536 + width - 1) / width);
    input.mi.dy = static_cast<LONG>(((to.y - top) * 65536 + height - 1) / height);
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK;
}

// Waits, POINTER_TRIES milliseconds at the most, for the input sent to have put the pointer at
// `at` (the system carries input out after SendInput returns); whether it is there.
bool pointer_comes_to(POINT at) {
    POINT now = {0, 0};
    for (int tries = 0; GetCursorPos(&now) && (now.x != at.x || now.y != at.y); ++tries) {
        if (tries == POINTER_TRIES) {
            return false;
        }
        Sleep(1);
    }
    return now.x == at.x && now.y == at.y;
}

// The pointer put back at `at`, where it was before a click that did not press.
void put_pointer(POINT at) {
    INPUT move = {};
    move.type = INPUT_MOUSE;
    set_absolute_move(move, at);
    SendInput(1, &move, sizeof(INPUT));
    pointer_comes_to(at);
}

} // namespace

const char *open_desktop() {
    own_integrity = integrity_of(GetCurrentProcess());
    HMODULE user32 = GetModuleHandleA("user32.dll");
    later.under_wine = GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
    later.window_dpi_context =
        look_up<GetWindowDpiAwarenessContextCall>(user32, "GetWindowDpiAwarenessContext");
    later.set_thread_dpi_context =
        look_up<SetThreadDpiAwarenessContextCall>(user32, "SetThreadDpiAwarenessContext");
    later.to_physical =
        look_up<LogicalToPhysicalPointCall>(user32, "LogicalToPhysicalPointForPerMonitorDPI");
    if (later.to_physical == nullptr) {
        later.to_physical = look_up<LogicalToPhysicalPointCall>(user32, "LogicalToPhysicalPoint");
    }
    // From the system folder only, never a DLL of that name beside the program.
    HMODULE dwm = LoadLibraryExA("dwmapi.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    later.composition_enabled =
        look_up<DwmIsCompositionEnabledCall>(dwm, "DwmIsCompositionEnabled");
    later.window_attribute = look_up<DwmGetWindowAttributeCall>(dwm, "DwmGetWindowAttribute");
    // Windows made, destroyed, shown and hidden; renamed and moved. Other programs' windows only.
    const DWORD flags = WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS;
    if (SetWinEventHook(EVENT_OBJECT_CREATE, EVENT_OBJECT_HIDE, nullptr, take_event, 0, 0, flags) ==
            nullptr ||
        SetWinEventHook(EVENT_OBJECT_LOCATIONCHANGE, EVENT_OBJECT_NAMECHANGE, nullptr, take_event,
                        0, 0, flags) == nullptr) {
        return "Can't follow the desktop's windows (SetWinEventHook failed)\n";
    }
    catch_ending_signals();
    return nullptr;
}

// Each top-level window in z-order rather than FindWindowW, which compares titles without
// regard to case and returns one window only: a hidden window of the same title (one a program
// keeps for reuse) would hide a visible dialog behind it for good.
Link find_windows(const WindowQuery &query, std::vector<WindowFound> &found) {
    found.clear();
    WindowSearchState search{query, std::string(query.program) + ".exe", found,
                             std::vector<wchar_t>(MAX_TITLE_UNITS + 1)};
    take_events();
    look_at_known();
    forget_gone_images();
    EnumWindows(take_if_asked, reinterpret_cast<LPARAM>(&search));
    for (WindowFound &window : found) {
        HWND handle = reinterpret_cast<HWND>(window.window);
        seen_shown(handle);
        window.shown = appearances[handle].number;
    }
    return Link::up;
}

Link wait_for_news(std::int32_t milliseconds) {
    take_events();
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(std::max(0, milliseconds));
    HANDLE ending = ending_event();
    for (ULONGLONG now = GetTickCount64(); !news && ending_asked() == 0 && now < deadline;
         now = GetTickCount64()) {
        MsgWaitForMultipleObjectsEx(ending == nullptr ? 0 : 1, &ending,
                                    static_cast<DWORD>(deadline - now), QS_ALLINPUT,
                                    MWMO_INPUTAVAILABLE);
        take_events();
    }
    news = false;
    return Link::up;
}

void view_window(DialogHandle handle, WindowView &view) {
    HWND window = reinterpret_cast<HWND>(handle);
    const Space space = speak_space_of(window);
    view.state = WindowView::State::gone;
    view.above.clear();
    POINT origin = {0, 0};
    RECT client;
    if (IsWindow(window) && ClientToScreen(window, &origin) && GetClientRect(window, &client)) {
        view.area = {{origin.x, origin.y}, client.right - client.left, client.bottom - client.top};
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
        RECT outer;
        if (GetWindowRect(window, &outer)) {
            view.frame = rect_of(outer); // a top-level window has its frame drawn by itself
        }
        view.top_level = handle;
        view.framed = false;
        view.owner_integrity = owner_integrity(window);
        view.own_integrity = own_integrity;
        // Hidden or destroyed while it was read, it has gone.
        view.state = IsWindowVisible(window) ? WindowView::State::shown : WindowView::State::gone;
    }
    leave_space(space);
}

void view_pixels(DialogHandle handle, WindowView &view) {
    HWND window = reinterpret_cast<HWND>(handle);
    const Space space = speak_space_of(window);
    view.pixels.clear();
    read_pixels(window, view.area, view.pixels);
    if (!IsWindow(window) || !IsWindowVisible(window)) {
        view.state = WindowView::State::gone; // hidden or destroyed while it was read
    }
    leave_space(space);
}

void ask_to_draw(DialogHandle, ClientArea) {}

ClickOutcome click_window(DialogHandle handle, ClientArea expected, ScreenPoint target,
                          const PointerPlan &, PointerAfter &after) {
    HWND window = reinterpret_cast<HWND>(handle);
    // The user's pointer, in the program's own space, the screen's pixels.
    POINT saved = {0, 0};
    GetCursorPos(&saved);
    if (last_click.made && saved.x == last_click.at.x && saved.y == last_click.at.y) {
        saved = last_click.saved;
    }
    const Space space = speak_space_of(window);
    const ClickOutcome outcome = check_click(window, expected, target);
    POINT at = {target.x, target.y};
    if (outcome == ClickOutcome::pressed && later.to_physical != nullptr) {
        later.to_physical(window, &at); // the same point in the screen's pixels
    }
    leave_space(space);
    if (outcome != ClickOutcome::pressed) {
        return outcome;
    }
    // Back where the user had it at once: no program asks Windows what lies under the pointer
    // of a window that may be going (that is X11's), so the plan's ways off are not needed here.
    after = {{saved.x, saved.y}, {saved.x, saved.y}, false};
    // The pointer there first, and its place read back: Windows puts a point that lies on no
    // monitor (in a gap between monitors of different sizes) on the nearest one, and a program
    // may hold the pointer in a rectangle (ClipCursor). Pressed only where aimed.
    INPUT move = {};
    move.type = INPUT_MOUSE;
    set_absolute_move(move, at);
    if (SendInput(1, &move, sizeof(INPUT)) != 1) {
        return ClickOutcome::stuck;
    }
    if (!pointer_comes_to(at)) {
        put_pointer(saved);
        return ClickOutcome::stuck;
    }
    // Pressed, released and put back as one input that no other input (the user's hand on the
    // mouse) can come between; the buttons as the user has them now.
    const Buttons buttons = primary_buttons();
    INPUT click[3] = {};
    for (INPUT &input : click) {
        input.type = INPUT_MOUSE;
    }
    click[0].mi.dwFlags = buttons.down;
    click[1].mi.dwFlags = buttons.up;
    set_absolute_move(click[2], saved);
    if (SendInput(3, click, sizeof(INPUT)) != 3) {
        put_pointer(saved);
        return ClickOutcome::stuck;
    }
    last_click = {true, at, saved};
    // The input is carried out after SendInput returns: the pointer is back once it has been,
    // which the next click's saving of the pointer must find.
    pointer_comes_to(saved);
    return ClickOutcome::pressed;
}

bool window_in_view(DialogHandle handle) {
    HWND window = reinterpret_cast<HWND>(handle);
    return IsWindow(window) && in_view(window);
}

bool put_pointer_back(ScreenPoint from, ScreenPoint to) {
    POINT now = {0, 0};
    if (!GetCursorPos(&now) || now.x != from.x || now.y != from.y) {
        return false;
    }
    INPUT move = {};
    move.type = INPUT_MOUSE;
    set_absolute_move(move, {to.x, to.y});
    if (SendInput(1, &move, sizeof(INPUT)) != 1) {
        return false;
    }
    last_click.made = false;
    return true;
}
