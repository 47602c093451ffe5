// A stand-in window manager, for end-to-end tests of how the feeder waits for a desktop to place a
// new dialog: it frames each window mapped at the screen's corner, as weston does, and places it
// where it asked to be (its frame moved there) at a moment its mode chooses, logging one line per
// event ("L": this program's steady clock, in ms, as the stand-in dialog's):
//   framed W L     window W was mapped in a frame at the screen's corner
//   shown L        (drawn) it has shown the window on its side, and marked the frame so
//   moved X Y L    its frame was moved, the window's client area now at X Y on the screen
//   told X Y L     it sent the window its word (ICCCM's ConfigureNotify) that it is at X Y
//
//   standin_wm MODE LOG
// MODE later MS: the frame moves MS ms after it was mapped, without a word (weston with a seat,
//               or any desktop under load);
//      drawn MS: the frame moves at the window's first drawing after the window manager has shown
//               it, MS ms after it was mapped, without a word: weston without a seat, which moves
//               a window from the corner only on a drawing after it has shown it on its Wayland
//               side (and marks the frame then: its _XWAYLAND_ALLOW_COMMITS), so that a window
//               drawn only before that stays in the corner;
//      corner:  the frame stays in the corner for good, and the window is told so at once and
//               again 50 ms later, as kwin places a dialog at times (kwin and GNOME Shell often
//               say it twice; a program that only began to follow the window as it was mapped
//               hears the second).
#include "standin_log.h"

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>

namespace {

using Clock = std::chrono::steady_clock;

// The frame's border at the sides and bottom, and its title bar.
constexpr int BORDER = 4;
constexpr int TITLE_BAR = 20;
// A moment that never comes.
constexpr Clock::time_point NEVER = Clock::time_point::max();

struct Framed {
    xcb_window_t frame;
    int asked_x; // where the window asked to be: its client area's place on the screen
    int asked_y;
    std::uint16_t width;
    std::uint16_t height;
    Clock::time_point mapped_at;
    Clock::time_point move_at = NEVER; // later: when the frame moves
    Clock::time_point show_at = NEVER; // drawn: when the window is shown
    Clock::time_point tell_at = NEVER; // corner: when it is told its place again
    bool shown = false;
    bool moved = false;
};

xcb_connection_t *connection;
xcb_window_t root;
std::FILE *log_file;
std::string mode;
Clock::duration wait{};
std::uint8_t damage_notify = 0;
xcb_atom_t wm_state = XCB_NONE;
xcb_atom_t allow_commits = XCB_NONE;
std::map<xcb_window_t, Framed> windows; // by the window framed

void log_line(const std::string &line) {
    write_log_line(log_file, line);
}

// The ICCCM word: a ConfigureNotify sent to the window with its client area's place on the screen.
void tell(xcb_window_t window, const Framed &f, int x, int y) {
    xcb_configure_notify_event_t told{};
    told.response_type = XCB_CONFIGURE_NOTIFY;
    told.event = window;
    told.window = window;
    told.x = static_cast<std::int16_t>(x);
    told.y = static_cast<std::int16_t>(y);
    told.width = f.width;
    told.height = f.height;
    xcb_send_event(connection, 0, window, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&told));
    log_line("told " + std::to_string(x) + " " + std::to_string(y) + " " + local_ms());
}

void place(Framed &f) {
    const std::uint32_t at[] = {static_cast<std::uint32_t>(f.asked_x - BORDER),
                                static_cast<std::uint32_t>(f.asked_y - TITLE_BAR)};
    xcb_configure_window(connection, f.frame, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, at);
    xcb_flush(connection);
    f.moved = true;
    f.move_at = NEVER;
    log_line("moved " + std::to_string(f.asked_x) + " " + std::to_string(f.asked_y) + " " +
             local_ms());
}

// The window shown on the window manager's side: from now on a drawing moves it.
void show(Framed &f) {
    const std::uint32_t yes = 1;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, f.frame, allow_commits,
                        XCB_ATOM_CARDINAL, 32, 1, &yes);
    xcb_flush(connection);
    f.shown = true;
    f.show_at = NEVER;
    log_line("shown " + local_ms());
}

void frame_window(xcb_window_t window) {
    xcb_get_geometry_reply_t *g =
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
    if (g == nullptr) {
        return;
    }
    Framed f{};
    f.asked_x = g->x;
    f.asked_y = g->y;
    f.width = g->width;
    f.height = g->height;
    std::free(g);
    f.frame = xcb_generate_id(connection);
    const std::uint32_t values[] = {0x808080, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY};
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, f.frame, root, 0, 0,
                      static_cast<std::uint16_t>(f.width + 2 * BORDER),
                      static_cast<std::uint16_t>(f.height + TITLE_BAR + BORDER), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                      XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    xcb_reparent_window(connection, window, f.frame, BORDER, TITLE_BAR);
    // Managed, in the normal state (ICCCM), as other programs tell a client inside a frame.
    const std::uint32_t normal[] = {1, XCB_NONE};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, wm_state, wm_state, 32, 2,
                        normal);
    xcb_map_window(connection, window);
    xcb_map_window(connection, f.frame);
    if (mode == "drawn") {
        xcb_damage_create(connection, xcb_generate_id(connection), window,
                          XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
    }
    f.mapped_at = Clock::now();
    if (mode == "later") {
        f.move_at = f.mapped_at + wait;
    } else if (mode == "drawn") {
        f.show_at = f.mapped_at + wait;
    }
    log_line("framed " + std::to_string(window) + " " + local_ms());
    if (mode == "corner") {
        tell(window, f, BORDER, TITLE_BAR);
        f.tell_at = f.mapped_at + std::chrono::milliseconds(50);
    }
    xcb_flush(connection);
    windows[window] = f;
}

// The size the window asks for; its place is the frame's to choose.
void configure_window(const xcb_configure_request_event_t *asked) {
    const auto at = windows.find(asked->window);
    if (at == windows.end()) {
        std::uint32_t values[7];
        int n = 0;
        const std::uint16_t mask =
            asked->value_mask & (XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y |
                                 XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT);
        if (mask & XCB_CONFIG_WINDOW_X) {
            values[n++] = static_cast<std::uint32_t>(asked->x);
        }
        if (mask & XCB_CONFIG_WINDOW_Y) {
            values[n++] = static_cast<std::uint32_t>(asked->y);
        }
        if (mask & XCB_CONFIG_WINDOW_WIDTH) {
            values[n++] = asked->width;
        }
        if (mask & XCB_CONFIG_WINDOW_HEIGHT) {
            values[n++] = asked->height;
        }
        xcb_configure_window(connection, asked->window, mask, values);
        return;
    }
    Framed &f = at->second;
    if (asked->value_mask & XCB_CONFIG_WINDOW_WIDTH) {
        f.width = asked->width;
    }
    if (asked->value_mask & XCB_CONFIG_WINDOW_HEIGHT) {
        f.height = asked->height;
    }
    const std::uint32_t size[] = {f.width, f.height};
    xcb_configure_window(connection, asked->window,
                         XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
    const std::uint32_t frame_size[] = {f.width + 2u * BORDER, f.height + TITLE_BAR + 0u + BORDER};
    xcb_configure_window(connection, f.frame, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                         frame_size);
}

void forget(xcb_window_t window) {
    const auto at = windows.find(window);
    if (at != windows.end()) {
        xcb_destroy_window(connection, at->second.frame);
        windows.erase(at);
    }
}

void take_event(const xcb_generic_event_t *event) {
    const std::uint8_t type = event->response_type & 0x7f;
    if (damage_notify != 0 && type == damage_notify) {
        const auto *drawn = reinterpret_cast<const xcb_damage_notify_event_t *>(event);
        xcb_damage_subtract(connection, drawn->damage, XCB_NONE, XCB_NONE);
        xcb_flush(connection);
        const auto at = windows.find(drawn->drawable);
        if (at != windows.end() && !at->second.moved && at->second.shown) {
            place(at->second);
        }
        return;
    }
    switch (type) {
    case XCB_MAP_REQUEST:
        frame_window(reinterpret_cast<const xcb_map_request_event_t *>(event)->window);
        break;
    case XCB_CONFIGURE_REQUEST:
        configure_window(reinterpret_cast<const xcb_configure_request_event_t *>(event));
        break;
    case XCB_UNMAP_NOTIFY:
        forget(reinterpret_cast<const xcb_unmap_notify_event_t *>(event)->window);
        break;
    case XCB_DESTROY_NOTIFY:
        forget(reinterpret_cast<const xcb_destroy_notify_event_t *>(event)->window);
        break;
    default:
        break;
    }
    xcb_flush(connection);
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 3 || (std::strcmp(argv[1], "corner") != 0 && argc < 4)) {
        std::fprintf(stderr, "usage: standin_wm later|drawn MS LOG, or standin_wm corner LOG\n");
        return 2;
    }
    mode = argv[1];
    const bool timed = mode != "corner";
    if (timed) {
        wait = std::chrono::milliseconds(std::atoi(argv[2]));
    }
    log_file = std::fopen(argv[timed ? 3 : 2], "w");
    connection = xcb_connect(nullptr, nullptr);
    if (log_file == nullptr || xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "standin_wm: can't open the log or the display\n");
        return 1;
    }
    root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    for (auto [name, atom] :
         {std::pair{"WM_STATE", &wm_state}, std::pair{"_XWAYLAND_ALLOW_COMMITS", &allow_commits}}) {
        xcb_intern_atom_reply_t *interned = xcb_intern_atom_reply(
            connection,
            xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
            nullptr);
        if (interned != nullptr) {
            *atom = interned->atom;
            std::free(interned);
        }
    }
    const xcb_query_extension_reply_t *damage = xcb_get_extension_data(connection, &xcb_damage_id);
    if (damage != nullptr && damage->present) {
        std::free(xcb_damage_query_version_reply(
            connection, xcb_damage_query_version(connection, 1, 1), nullptr));
        damage_notify = static_cast<std::uint8_t>(damage->first_event + XCB_DAMAGE_NOTIFY);
    }
    const std::uint32_t events =
        XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_generic_error_t *refused = xcb_request_check(
        connection,
        xcb_change_window_attributes_checked(connection, root, XCB_CW_EVENT_MASK, &events));
    if (refused != nullptr) {
        std::fprintf(stderr, "standin_wm: another window manager runs\n");
        return 1;
    }
    log_line("managing " + local_ms());
    for (;;) {
        while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) {
            take_event(event);
            std::free(event);
        }
        if (xcb_connection_has_error(connection)) {
            return 0;
        }
        Clock::time_point next = NEVER;
        for (auto &[window, f] : windows) {
            if (Clock::now() >= f.move_at) {
                place(f);
            }
            if (Clock::now() >= f.show_at) {
                show(f);
            }
            if (Clock::now() >= f.tell_at) {
                tell(window, f, BORDER, TITLE_BAR);
                xcb_flush(connection);
                f.tell_at = NEVER;
            }
            next = std::min({next, f.move_at, f.show_at, f.tell_at});
        }
        int timeout = -1;
        if (next != NEVER) {
            timeout = static_cast<int>(std::max<long long>(
                0,
                std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now()).count() +
                    1));
        }
        pollfd fd{xcb_get_file_descriptor(connection), POLLIN, 0};
        poll(&fd, 1, timeout);
    }
}
