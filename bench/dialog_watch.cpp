// Watches a display for the dice dialog and for button presses, for bench/replay.sh: one line per
// event, each stamped with this process's monotonic clock (milliseconds, the clock the stand-in
// dialog logs by), in the order they reach it:
//   mapped T ID X Y W H   a top-level window holding the dialog was mapped: the dialog itself
//                         (no window manager) or a window manager's frame around it; ID the
//                         dialog's window, X Y its client area's place on the screen, W H its size
//   moved T ID X Y        the window manager moved the dialog (its frame): the client area is now
//                         at X Y
//   unmapped T ID         the dialog (its frame) went
//   press T X Y B [ID DX DY DW DH]
//                         button B was pressed at screen point X Y, by a person or through XTEST;
//                         while a dialog is on the screen, the last one mapped, and its client
//                         area as the lines before tell (a press reaches this process a moment
//                         late: the dialog may have gone from the server by then)
//   release T X Y B [...] and released
// The presses come through the RECORD extension, on a connection of their own; the windows from
// SubstructureNotify on the root window. Further lines stamped with the X server's own time
// (milliseconds, as the server's timestamps count them), which RECORD gives each event as the
// server sends it:
//   server_mapped ST ID   the server told the dialog's client that its window ID is mapped (the
//                         MapNotify of the window itself, delivered to the client that asked for
//                         its structure's events): under a window manager, once the manager has
//                         mapped it in its frame
//                         (... ID late: its title was read only at the next press, not at the
//                         notice, where it was not yet the dialog's)
//                         (that notice is also asked for by this process, for every top-level
//                         window as it is made, and the first recorded counts; the title is
//                         taken from the client's own request, recorded too, and else read as
//                         the window is made, named and mapped, as RECORD's data may come after
//                         the dialog has gone)
//   server_unmapped ST ID and that it is unmapped
//   server_press ST X Y B button B was pressed at screen point X Y (the device event, from a
//                         person or XTEST)
//   server_motion ST X Y  the pointer moved to screen point X Y (the device event); the dialog
//                         may draw itself again as the pointer comes onto it
//   server_damage_asked ST ID
//                         another client asked DAMAGE of the dialog's window ID: the server then
//                         reports its whole contents as drawn (the next server_drawn), no drawing
//   server_drawn ST ID    something was drawn into the dialog's window ID (a DAMAGE notice, from
//                         the damage this process asks of the dialog as it is known, or from
//                         another client's): the last one before the pointer came to press tells
//                         when the dialog was drawn
//   server_configured ST ID X Y W H [told|frame]
//                         the server told a client that the dialog's window ID (or, "frame", the
//                         window manager's frame around it) is at X Y, W x H (its parent's
//                         coordinates; a ConfigureNotify: moved, resized or restacked); "told":
//                         the window manager's own word on the dialog's place (a ConfigureNotify
//                         it sent, X Y then on the screen): the last of these before the pointer
//                         came to press tells when the desktop had placed the dialog
// Runs until it is killed (SIGTERM): every line is written out at once, so nothing is lost.
//   dialog_watch LOG
#include "app/dialog_titles.h"
#include "clock.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/Xutil.h>
#include <X11/extensions/record.h>

#include <poll.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>

namespace {

// Where a recorded device event (an xEvent) holds the pointer's place on the screen.
constexpr int ROOT_X_OFFSET = 20;
constexpr int ROOT_Y_OFFSET = 22;

double now_ms() {
    return wall_seconds() * 1000.0;
}

// Whether WINDOW's title (its _NET_WM_NAME, else WM_NAME) is exactly the dialog's, in any of the
// program's languages.
bool is_dialog(Display *display, Window window) {
    const Atom net_wm_name = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char *data = nullptr;
    std::string title;
    if (XGetWindowProperty(display, window, net_wm_name, 0, 256, False, utf8, &type, &format,
                           &count, &after, &data) == Success &&
        data != nullptr && type == utf8) {
        title.assign(reinterpret_cast<char *>(data), count);
    } else {
        char *name = nullptr;
        if (XFetchName(display, window, &name) && name != nullptr) {
            title = name;
            XFree(name);
        }
    }
    if (data != nullptr) {
        XFree(data);
    }
    return known_title(title);
}

// The dialog's window: TOP itself or one of its children (TOP a frame); None when neither is it.
Window dialog_in(Display *display, Window top) {
    if (is_dialog(display, top)) {
        return top;
    }
    Window root, parent, *children = nullptr;
    unsigned int count = 0;
    Window found = None;
    if (XQueryTree(display, top, &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count && found == None; ++i) {
            if (is_dialog(display, children[i])) {
                found = children[i];
            }
        }
    }
    if (children != nullptr) {
        XFree(children);
    }
    return found;
}

// Where WINDOW's client area lies on the screen; false when the window has gone.
bool screen_place(Display *display, Window window, int &x, int &y) {
    Window child;
    return XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
}

// A dialog on the screen, and its client area as last seen.
struct Shown {
    Window dialog;
    int x;
    int y;
    int width;
    int height;
};

struct Watch {
    Display *display;
    std::FILE *log;
    // The dialogs on the screen, by the top-level window (a frame, or the dialog itself) that
    // holds each; and the top-level window of the last one mapped (None when it has gone).
    std::map<Window, Shown> dialogs;
    Window last = None;
    // The windows known to be the dialog by their title, and the dialogs mapped now by their
    // own notices (a notice delivered to several clients counts once); the windows mapped whose
    // title was not the dialog's at the notice, with its time, asked again at the next press.
    std::map<Window, bool> titled;
    std::map<Window, bool> mapped;
    std::map<Window, unsigned long> pending;
    Atom net_wm_name;
    // The connection that asks for damage notices, and the code of its notice (0: none asked).
    xcb_connection_t *damage_link;
    int damage_notice;
    // DamageCreate's major opcode, and the resource base of this process's damage connection.
    int damage_request;
    XID own_ids;
};

// An error from a window that went between the event and the question about it: ignored.
int ignore_error(Display *, XErrorEvent *) {
    return 0;
}

// Whether EVENT was told of a child of the root, through the root's SubstructureNotify: a top-level
// window's (else it is a window's own StructureNotify, which only RECORD's lines use).
bool from_root(Display *display, const XEvent &event) {
    const Window root = DefaultRootWindow(display);
    switch (event.type) {
    case MapNotify:
        return event.xmap.event == root;
    case ConfigureNotify:
        return event.xconfigure.event == root;
    case UnmapNotify:
        return event.xunmap.event == root;
    case DestroyNotify:
        return event.xdestroywindow.event == root;
    default:
        return false;
    }
}

// WINDOW known as the dialog, and its drawing watched: the damage notices the server then sends
// this process, RECORD logs.
void mark_dialog(Watch &watch, Window window) {
    if (watch.titled.count(window) != 0) {
        return;
    }
    watch.titled[window] = true;
    if (watch.damage_notice != 0) {
        xcb_damage_create(watch.damage_link, xcb_generate_id(watch.damage_link),
                          static_cast<xcb_drawable_t>(window),
                          XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
        xcb_flush(watch.damage_link);
    }
}

// Whether WINDOW is the dialog, asked of the server until it is. Asked as windows come, while
// they are there: RECORD's data may come so late that the dialog has gone by then (and with it
// its title).
bool known_dialog(Watch &watch, Window window) {
    if (watch.titled.count(window) == 0 && is_dialog(watch.display, window)) {
        mark_dialog(watch, window);
    }
    return watch.titled.count(window) != 0;
}

void on_window_event(Watch &watch, const XEvent &event) {
    const double at = now_ms();
    if (event.type == CreateNotify) {
        // Its own MapNotify is then delivered to this connection too, which RECORD logs like
        // the one its client receives: a second chance at the notice; and its title as it is
        // set.
        XSelectInput(watch.display, event.xcreatewindow.window,
                     StructureNotifyMask | PropertyChangeMask);
        known_dialog(watch, event.xcreatewindow.window);
        return;
    }
    if (event.type == PropertyNotify) {
        const Atom atom = event.xproperty.atom;
        if (atom == XA_WM_NAME || atom == XInternAtom(watch.display, "_NET_WM_NAME", False)) {
            known_dialog(watch, event.xproperty.window);
        }
        return;
    }
    if (event.type == MapNotify && !from_root(watch.display, event)) {
        known_dialog(watch, event.xmap.window);
        return;
    }
    if (!from_root(watch.display, event)) {
        return;
    }
    switch (event.type) {
    case MapNotify: {
        const Window top = event.xmap.window;
        const Window dialog = dialog_in(watch.display, top);
        XWindowAttributes attributes;
        int x, y;
        if (dialog == None || !XGetWindowAttributes(watch.display, dialog, &attributes) ||
            !screen_place(watch.display, dialog, x, y)) {
            return;
        }
        mark_dialog(watch, dialog);
        watch.dialogs[top] = Shown{dialog, x, y, attributes.width, attributes.height};
        watch.last = top;
        std::fprintf(watch.log, "mapped %.3f %lu %d %d %d %d\n", at, dialog, x, y, attributes.width,
                     attributes.height);
        break;
    }
    case ConfigureNotify: {
        // Its size is kept; a change of size or of stacking alone is no move.
        const auto found = watch.dialogs.find(event.xconfigure.window);
        if (found == watch.dialogs.end()) {
            return;
        }
        Shown &shown = found->second;
        XWindowAttributes attributes;
        if (XGetWindowAttributes(watch.display, shown.dialog, &attributes)) {
            shown.width = attributes.width;
            shown.height = attributes.height;
        }
        int x, y;
        if (!screen_place(watch.display, shown.dialog, x, y) || (x == shown.x && y == shown.y)) {
            return;
        }
        shown.x = x;
        shown.y = y;
        std::fprintf(watch.log, "moved %.3f %lu %d %d\n", at, shown.dialog, x, y);
        break;
    }
    case UnmapNotify:
    case DestroyNotify: {
        const Window top =
            event.type == UnmapNotify ? event.xunmap.window : event.xdestroywindow.window;
        const auto found = watch.dialogs.find(top);
        if (found == watch.dialogs.end()) {
            return;
        }
        std::fprintf(watch.log, "unmapped %.3f %lu\n", at, found->second.dialog);
        watch.dialogs.erase(found);
        if (top == watch.last) {
            watch.last = None;
        }
        break;
    }
    default:
        return;
    }
    std::fflush(watch.log);
}

// The mapped windows that were not the dialog at their notice, asked again (at a press): a
// server_mapped line, marked late, for each that is it now.
void settle_pending(Watch &watch) {
    for (const auto &[window, at] : watch.pending) {
        if (known_dialog(watch, window) && !watch.mapped[window]) {
            watch.mapped[window] = true;
            std::fprintf(watch.log, "server_mapped %lu %lu late\n", at, window);
        }
    }
    watch.pending.clear();
}

// A recorded MapNotify or UnmapNotify (an xEvent): a server_mapped or server_unmapped line when
// it is the dialog's own, told to a client that selected its structure's events (the event's
// window and the window it tells of are the same), and changes what was known.
void on_recorded_map(Watch &watch, const unsigned char *event, int type, unsigned long at) {
    // Both notices hold the window whose events were asked for at 4, the window at 8.
    std::uint32_t to, window;
    std::memcpy(&to, event + 4, sizeof to);
    std::memcpy(&window, event + 8, sizeof window);
    const bool now_mapped = type == MapNotify;
    if (to != window) {
        return;
    }
    if (!known_dialog(watch, window)) {
        if (now_mapped) {
            watch.pending[window] = at;
        } else {
            watch.pending.erase(window);
        }
        return;
    }
    bool &was = watch.mapped[window];
    if (was == now_mapped) {
        return;
    }
    was = now_mapped;
    std::fprintf(watch.log, "%s %lu %lu\n", now_mapped ? "server_mapped" : "server_unmapped", at,
                 static_cast<unsigned long>(window));
    std::fflush(watch.log);
}

// A recorded ChangeProperty request (an xChangePropertyReq and its data): a window's WM_NAME or
// _NET_WM_NAME set to the dialog's title makes it known as the dialog, before the server has
// even carried the request out, and whatever becomes of the window by the time this process
// could ask.
void on_recorded_title(Watch &watch, const XRecordInterceptData *data) {
    const std::size_t size = data->data_len * 4;
    if (size < sz_xChangePropertyReq) {
        return;
    }
    xChangePropertyReq request;
    std::memcpy(&request, data->data, sz_xChangePropertyReq);
    if ((request.property != XA_WM_NAME && request.property != watch.net_wm_name) ||
        request.format != 8 || request.mode != PropModeReplace ||
        size < sz_xChangePropertyReq + request.nUnits) {
        return;
    }
    const char *title = reinterpret_cast<const char *>(data->data) + sz_xChangePropertyReq;
    if (known_title(std::string_view(title, request.nUnits))) {
        mark_dialog(watch, request.window);
    }
}

// A recorded ConfigureNotify (an xEvent), told to a client that selected its window's own
// structure events (the event's window and the window it tells of are the same): a
// server_configured line when the window is the dialog or the frame it was mapped in.
void on_recorded_configure(Watch &watch, const unsigned char *event, unsigned long at) {
    // It holds the window whose events were asked for at 4, the window at 8, then its sibling,
    // x, y, width and height.
    std::uint32_t to, window;
    std::int16_t x, y;
    std::uint16_t width, height;
    std::memcpy(&to, event + 4, sizeof to);
    std::memcpy(&window, event + 8, sizeof window);
    std::memcpy(&x, event + 16, sizeof x);
    std::memcpy(&y, event + 18, sizeof y);
    std::memcpy(&width, event + 20, sizeof width);
    std::memcpy(&height, event + 22, sizeof height);
    if (to != window) {
        return;
    }
    const char *kind = (event[0] & 0x80) != 0 ? " told" : "";
    unsigned long dialog = window;
    if (watch.titled.count(window) == 0) {
        const auto frame = watch.dialogs.find(window);
        if (frame == watch.dialogs.end()) {
            return;
        }
        dialog = frame->second.dialog;
        kind = " frame";
    }
    std::fprintf(watch.log, "server_configured %lu %lu %d %d %d %d%s\n", at, dialog, x, y, width,
                 height, kind);
    std::fflush(watch.log);
}

// Where a recorded device event (an xEvent) puts the pointer on the screen.
std::pair<int, int> root_point(const unsigned char *event) {
    std::int16_t x, y;
    std::memcpy(&x, event + ROOT_X_OFFSET, sizeof x);
    std::memcpy(&y, event + ROOT_Y_OFFSET, sizeof y);
    return {x, y};
}

void on_recorded(XPointer closure, XRecordInterceptData *data) {
    auto &watch = *reinterpret_cast<Watch *>(closure);
    // A DamageCreate holds its drawable at 8.
    if (data->category == XRecordFromClient && watch.damage_request != 0 &&
        data->data_len * 4 >= 12 && data->data[0] == watch.damage_request &&
        data->data[1] == XCB_DAMAGE_CREATE && data->id_base != watch.own_ids) {
        std::uint32_t drawable;
        std::memcpy(&drawable, data->data + 8, sizeof drawable);
        if (watch.titled.count(drawable) != 0) {
            std::fprintf(watch.log, "server_damage_asked %lu %lu\n", data->server_time,
                         static_cast<unsigned long>(drawable));
            std::fflush(watch.log);
        }
    }
    if (data->category == XRecordFromClient && data->data_len > 0 &&
        data->data[0] == X_ChangeProperty) {
        on_recorded_title(watch, data);
    }
    if (data->category == XRecordFromServer && data->data_len * 4 >= sizeof(xEvent)) {
        const unsigned char *event = data->data;
        const int type = event[0] & 0x7f;
        if (type == MapNotify || type == UnmapNotify) {
            on_recorded_map(watch, event, type, data->server_time);
        } else if (type == ConfigureNotify) {
            on_recorded_configure(watch, event, data->server_time);
        } else if (watch.damage_notice != 0 && type == watch.damage_notice) {
            // A damage notice holds the drawable drawn into at 4.
            std::uint32_t drawable;
            std::memcpy(&drawable, event + 4, sizeof drawable);
            if (watch.titled.count(drawable) != 0) {
                std::fprintf(watch.log, "server_drawn %lu %lu\n", data->server_time,
                             static_cast<unsigned long>(drawable));
                std::fflush(watch.log);
            }
        } else if (type == MotionNotify && !(event[0] & 0x80)) {
            const auto [x, y] = root_point(event);
            std::fprintf(watch.log, "server_motion %lu %d %d\n", data->server_time, x, y);
            std::fflush(watch.log);
        } else if (type == ButtonPress && !(event[0] & 0x80)) {
            settle_pending(watch);
            const auto [x, y] = root_point(event);
            std::fprintf(watch.log, "server_press %lu %d %d %d\n", data->server_time, x, y,
                         event[1]);
        }
        if (type == ButtonPress || type == ButtonRelease) {
            const double at = now_ms();
            const auto [x, y] = root_point(event);
            std::fprintf(watch.log, "%s %.3f %d %d %d", type == ButtonPress ? "press" : "release",
                         at, x, y, event[1]);
            const auto found = watch.dialogs.find(watch.last);
            if (found != watch.dialogs.end()) {
                const Shown &shown = found->second;
                std::fprintf(watch.log, " %lu %d %d %d %d", shown.dialog, shown.x, shown.y,
                             shown.width, shown.height);
            }
            std::fputc('\n', watch.log);
            std::fflush(watch.log);
        }
    }
    XRecordFreeData(data);
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: dialog_watch LOG\n");
        return 2;
    }
    std::FILE *log = std::fopen(argv[1], "w");
    Display *display = XOpenDisplay(nullptr);
    Display *recording = XOpenDisplay(nullptr);
    if (log == nullptr || display == nullptr || recording == nullptr) {
        std::fprintf(stderr, "dialog_watch: can't open %s or the display\n", argv[1]);
        return 1;
    }
    int major, minor;
    if (!XRecordQueryVersion(display, &major, &minor)) {
        std::fprintf(stderr, "dialog_watch: the X server has no RECORD extension\n");
        return 1;
    }
    XSetErrorHandler(ignore_error);

    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XRecordRange *range = XRecordAllocRange();
    range->device_events.first = ButtonPress;
    range->device_events.last = MotionNotify;
    // UnmapNotify, MapNotify (the dialog's own, as delivered to clients) and ConfigureNotify, with
    // the MapRequest and ReparentNotify between them, which are passed over.
    range->delivered_events.first = UnmapNotify;
    range->delivered_events.last = ConfigureNotify;
    // And the titles clients give their windows.
    range->core_requests.first = X_ChangeProperty;
    range->core_requests.last = X_ChangeProperty;
    // And the damage notices delivered, where the server has DAMAGE.
    xcb_connection_t *damage_link = xcb_connect(nullptr, nullptr);
    int damage_notice = 0;
    const xcb_query_extension_reply_t *damage = xcb_get_extension_data(damage_link, &xcb_damage_id);
    if (damage != nullptr && damage->present) {
        free(xcb_damage_query_version_reply(damage_link,
                                            xcb_damage_query_version(damage_link, 1, 1), nullptr));
        damage_notice = damage->first_event + XCB_DAMAGE_NOTIFY;
    }
    XRecordRange *drawn = XRecordAllocRange();
    drawn->delivered_events.first = damage_notice;
    drawn->delivered_events.last = damage_notice;
    // And other clients' DamageCreate: the server reports a window's whole contents as drawn to
    // every damage of the window when one is made, which is no drawing.
    int damage_request = 0;
    if (damage_notice != 0) {
        damage_request = damage->major_opcode;
        drawn->ext_requests.ext_major.first = static_cast<unsigned char>(damage_request);
        drawn->ext_requests.ext_major.last = static_cast<unsigned char>(damage_request);
        drawn->ext_requests.ext_minor.first = XCB_DAMAGE_CREATE;
        drawn->ext_requests.ext_minor.last = XCB_DAMAGE_CREATE;
    }
    XRecordRange *ranges[] = {range, drawn};
    XRecordClientSpec clients = XRecordAllClients;
    const XRecordContext context = XRecordCreateContext(display, XRecordFromServerTime, &clients, 1,
                                                        ranges, damage_notice != 0 ? 2 : 1);
    XSync(display, False);
    Watch watch{};
    watch.display = display;
    watch.log = log;
    watch.net_wm_name = XInternAtom(display, "_NET_WM_NAME", False);
    watch.damage_link = damage_link;
    watch.damage_notice = damage_notice;
    watch.damage_request = damage_request;
    watch.own_ids = xcb_get_setup(damage_link)->resource_id_base;
    if (context == 0 || !XRecordEnableContextAsync(recording, context, on_recorded,
                                                   reinterpret_cast<XPointer>(&watch))) {
        std::fprintf(stderr, "dialog_watch: can't record the pointer's buttons\n");
        return 1;
    }
    // Ready: the caller may start what it watches.
    std::fprintf(log, "watching %.3f\n", now_ms());
    std::fflush(log);

    pollfd fds[3] = {{ConnectionNumber(display), POLLIN, 0},
                     {ConnectionNumber(recording), POLLIN, 0},
                     {xcb_get_file_descriptor(damage_link), POLLIN, 0}};
    for (;;) {
        // The damage notices themselves only count as RECORD logs them: read and dropped.
        while (xcb_generic_event_t *notice = xcb_poll_for_event(damage_link)) {
            free(notice);
        }
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            on_window_event(watch, event);
        }
        XRecordProcessReplies(recording);
        if (poll(fds, 3, -1) < 0) {
            return 1;
        }
    }
}
