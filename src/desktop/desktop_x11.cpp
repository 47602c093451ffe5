// The desktop on X11, in plain XCB. The top-level windows and their titles are kept in a table from
// the server's own news (the root window's structure events, each known window's structure and
// property events), so a lookup asks the server nothing per window, and a new dialog wakes the
// tool at once. A window's client area and pixels (through MIT-SHM where the server offers it,
// converted by its visual's masks), the windows stacked above it, and one click, checked and
// made under a server grab, and watched: where the server does not hold the grab (Xwayland), the
// order of the server's news and the click's requests tells whether the window moved between the
// checks and the press. A window's drawing is followed through DAMAGE once it is found, and what
// the window manager tells of its place (its ICCCM word, its changes to the window and its frame)
// from the same news. Every request of a step goes out before the first of its replies is
// awaited; each error is taken where its request is made (a window can go at any moment, between
// any two requests), and a broken connection is reported to the caller as lost.
#include "desktop/desktop.h"

#include "core/text.h"
#include "desktop/ending_posix.h"

#include <xcb/damage.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <xcb/xcb_aux.h>
#include <xcb/xcb_image.h>
#include <xcb/xtest.h>

#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// How deep below a top-level window its client is looked for, and how far up from a client its
// top-level window: window managers' frames hold their client one to three levels down.
constexpr int MAX_FRAME_DEPTH = 4;
// How much of a title is read, in 32-bit units; a longer one matches no title looked for.
constexpr std::uint32_t MAX_TITLE_UNITS = 256;
// How much of a window's class (WM_CLASS: its instance and class names) and of its types is read.
constexpr std::uint32_t MAX_CLASS_UNITS = 64;
constexpr std::uint32_t MAX_TYPES = 32;
// The primary button, as the desktop's programs see it: the one a dialog takes a click from.
constexpr std::uint8_t PRIMARY_BUTTON = 1;
// What is followed of each known window: its mapping, unmapping, moves, destruction and
// properties (its title among them).
constexpr std::uint32_t WINDOW_EVENTS =
    XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;

xcb_connection_t *connection = nullptr;
int screen_number = 0;                // the default screen, the one DISPLAY names
const xcb_screen_t *screen = nullptr; // and its description
xcb_window_t root = XCB_NONE;
// The screen's size now: the root window's, which RandR changes when a monitor comes or goes or
// the resolution changes; followed from the root's ConfigureNotify.
std::int32_t screen_width = 0;
std::int32_t screen_height = 0;
// DAMAGE's first event code, when the server offers the extension.
std::optional<std::uint8_t> damage_event;

// The atoms, interned together at start-up.
enum Atom {
    WM_STATE,
    NET_WM_NAME,
    UTF8_STRING,
    NET_WM_CM,
    NET_SUPPORTED,
    NET_WM_STATE,
    NET_WM_STATE_FOCUSED,
    NET_WM_WINDOW_TYPE,
    NET_WM_WINDOW_TYPE_DIALOG,
    ATOMS
};
xcb_atom_t atoms[ATOMS];

template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

// Waits for one reply. A window that has gone gives an error and no reply: the error is
// dropped here and the caller sees no reply. A broken connection gives none either, and shows
// in lost().
template <typename T, typename Cookie>
Reply<T> reply(T *(*take)(xcb_connection_t *, Cookie, xcb_generic_error_t **), Cookie cookie) {
    xcb_generic_error_t *error = nullptr;
    Reply<T> result(take(connection, cookie, &error), &std::free);
    std::free(error);
    return result;
}

bool lost() {
    return xcb_connection_has_error(connection) != 0;
}

std::vector<xcb_window_t> children_of(const xcb_query_tree_reply_t *tree) {
    if (tree == nullptr) {
        return {};
    }
    const xcb_window_t *children = xcb_query_tree_children(tree);
    return {children, children + xcb_query_tree_children_length(tree)};
}

// ---- The table of top-level windows, kept from the server's news ----

// A window that is, or was made as, a child of the root: an application's top-level window
// (perhaps since taken into a window manager's frame), or such a frame.
struct Known {
    bool mapped = false;       // by its own mapping, whatever its parent's
    std::uint32_t shown = 0;   // how many times it has been mapped
    bool title_stale = true;   // its title, class or kind has changed since they were last read
    bool state_unknown = true; // its mapping is not yet known from the server
    // Its title: the UTF-8 _NET_WM_NAME when it has one, else WM_NAME (as UTF-8 when it is
    // Latin-1, a STRING); nothing when it has neither, or one that no title looked for can match
    // (the wrong type, too long).
    std::optional<std::string> title;
    // Its WM_CLASS: the instance and class names ("gnubg", "Gnubg"), empty when it has none.
    std::string instance;
    std::string class_name;
    bool dialog = false; // of type _NET_WM_WINDOW_TYPE_DIALOG, or WM_TRANSIENT_FOR another
    // Whether the lookup asks for it, as worked out for the query asked last (asked_in, the
    // query's number: 0 for none yet) from what was read of it.
    std::uint32_t asked_in = 0;
    bool titled = false;   // titled as one of the query's titles
    bool programs = false; // its class names the query's program
    // The window manager's word on its place since it was last unmapped (WindowView::told_place),
    // and how many changes of its place, size and properties the server has told of.
    std::optional<ScreenPoint> told_place;
    std::uint32_t changes = 0;
    // A child of the root's outer size (its border included) as the server last told it, and as
    // it was when last mapped, where the server told of its making and mapping: a frame mapped
    // smaller than the window it holds (kwin's) is sized as it is placed.
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool size_told = false;
    std::optional<std::pair<std::int32_t, std::int32_t>> mapped_size;
};
std::unordered_map<xcb_window_t, Known> known;
// Whether news has come since the last wait_for_news.
bool news = false;
// The windows found whose drawing is followed, and their DAMAGE objects.
std::unordered_map<xcb_window_t, xcb_damage_damage_t> drawn;
// The top-level window (a frame, or the window itself) of the window viewed last: a change of its
// properties is news too, while the window manager may still be placing it.
xcb_window_t viewed_top = XCB_NONE;

// A click's watch over its window between its first check and its press (the sequence numbers of
// those two requests, [from, to)): whether the server's news tells of the window, or its frame,
// moving, resizing, hiding or going in that span, which a grab the server does not hold lets by.
struct ClickWatch {
    bool on = false;
    xcb_window_t window = XCB_NONE;
    xcb_window_t top = XCB_NONE;
    ScreenRect frame{};
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint32_t from = 0;
    std::uint32_t to = 0;
    bool disturbed = false;
};
ClickWatch watch;

// Whether the event came between the watch's check and its press: it bears the sequence number
// of the last request of this client's that the server had carried out when it made the event.
void watch_event(const xcb_generic_event_t *event) {
    if (!watch.on || event->full_sequence - watch.from >= watch.to - watch.from ||
        (event->response_type & 0x80) != 0) {
        return; // outside the span, or one a window manager sent as a client (no change)
    }
    switch (event->response_type & 0x7f) {
    case XCB_CONFIGURE_NOTIFY: {
        const auto *c = reinterpret_cast<const xcb_configure_notify_event_t *>(event);
        const std::int32_t border = 2 * c->border_width;
        if (c->window == watch.top) {
            const ScreenRect now{c->x, c->y, c->width + border, c->height + border};
            watch.disturbed = watch.disturbed || now.x != watch.frame.x || now.y != watch.frame.y ||
                              now.width != watch.frame.width || now.height != watch.frame.height;
        } else if (c->window == watch.window) {
            watch.disturbed =
                watch.disturbed || c->width != watch.width || c->height != watch.height;
        }
        break;
    }
    case XCB_UNMAP_NOTIFY: {
        const auto *u = reinterpret_cast<const xcb_unmap_notify_event_t *>(event);
        watch.disturbed = watch.disturbed || u->window == watch.window || u->window == watch.top;
        break;
    }
    case XCB_DESTROY_NOTIFY: {
        const auto *d = reinterpret_cast<const xcb_destroy_notify_event_t *>(event);
        watch.disturbed = watch.disturbed || d->window == watch.window || d->window == watch.top;
        break;
    }
    default:
        break;
    }
}

void follow(xcb_window_t window) {
    if (known.count(window) != 0) {
        return;
    }
    known[window];
    xcb_change_window_attributes(connection, window, XCB_CW_EVENT_MASK, &WINDOW_EVENTS);
}

void mapped(Known &window) {
    if (!window.mapped) {
        window.mapped = true;
        ++window.shown;
    }
}

// A window made, taken into a frame or given back to the root, mapped, unmapped or destroyed.
void take_structure_event(std::uint8_t type, const xcb_generic_event_t *event) {
    switch (type) {
    case XCB_CREATE_NOTIFY: {
        const auto *created = reinterpret_cast<const xcb_create_notify_event_t *>(event);
        if (created->parent == root) {
            follow(created->window);
            Known &made = known[created->window];
            made.width = created->width + 2 * created->border_width;
            made.height = created->height + 2 * created->border_width;
            made.size_told = true;
            news = true;
        }
        break;
    }
    case XCB_REPARENT_NOTIFY: {
        // Taken into a frame, a window is still followed; one given to the root is followed too.
        const auto *moved = reinterpret_cast<const xcb_reparent_notify_event_t *>(event);
        if (moved->parent == root) {
            follow(moved->window);
        }
        news = true;
        break;
    }
    case XCB_MAP_NOTIFY: {
        const auto *shown = reinterpret_cast<const xcb_map_notify_event_t *>(event);
        if (const auto at = known.find(shown->window); at != known.end()) {
            mapped(at->second);
            at->second.state_unknown = false;
            if (at->second.size_told) {
                at->second.mapped_size = std::pair(at->second.width, at->second.height);
            }
            news = true;
        }
        break;
    }
    case XCB_UNMAP_NOTIFY: {
        const auto *hidden = reinterpret_cast<const xcb_unmap_notify_event_t *>(event);
        if (const auto at = known.find(hidden->window); at != known.end()) {
            at->second.mapped = false;
            at->second.state_unknown = false;
            at->second.told_place.reset(); // its next showing is placed anew
            news = true;
        }
        break;
    }
    case XCB_DESTROY_NOTIFY: {
        const auto *gone = reinterpret_cast<const xcb_destroy_notify_event_t *>(event);
        drawn.erase(gone->window); // its DAMAGE object went with it
        if (known.erase(gone->window) != 0) {
            news = true;
        }
        break;
    }
    default:
        break; // errors (a window gone before it could be followed) and the rest
    }
}

// A property changed: a title, a class or a kind, the window manager's state of a window
// (focused, perhaps: placed), or any other, which counts among the changes of a window whose
// placing is followed.
void take_property_event(const xcb_property_notify_event_t *changed) {
    const xcb_atom_t atom = changed->atom;
    const auto at = known.find(changed->window);
    if (at != known.end()) {
        ++at->second.changes;
        news = news || changed->window == viewed_top || drawn.count(changed->window) != 0;
    }
    if (atom == atoms[NET_WM_STATE]) {
        news = true;
    } else if (atom == XCB_ATOM_WM_NAME || atom == atoms[NET_WM_NAME] ||
               atom == XCB_ATOM_WM_CLASS || atom == atoms[NET_WM_WINDOW_TYPE] ||
               atom == XCB_ATOM_WM_TRANSIENT_FOR) {
        if (at != known.end()) {
            at->second.title_stale = true;
            news = true;
        }
    }
}

// A window moved, resized or restacked, told by the server; or, sent by the window manager
// (ICCCM), its word on where the window's client area now lies on the screen.
void take_configure_event(const xcb_generic_event_t *event) {
    const auto *c = reinterpret_cast<const xcb_configure_notify_event_t *>(event);
    const bool sent = (event->response_type & 0x80) != 0;
    // Told once for the window's own structure events, once more for its parent's (the root's).
    if (const auto at = known.find(c->window); at != known.end()) {
        if (!sent) {
            at->second.width = c->width + 2 * c->border_width;
            at->second.height = c->height + 2 * c->border_width;
        }
        if (!sent && c->event == c->window) {
            ++at->second.changes;
        } else if (sent && c->event == c->window) {
            at->second.told_place = ScreenPoint{c->x, c->y};
        }
    }
    news = true;
}

void take_event(const xcb_generic_event_t *event) {
    watch_event(event);
    const std::uint8_t type = event->response_type & 0x7f;
    if (damage_event && type == *damage_event + XCB_DAMAGE_NOTIFY) {
        // Drawn: news, and the damage cleared so that the next drawing is news again.
        const auto *d = reinterpret_cast<const xcb_damage_notify_event_t *>(event);
        xcb_damage_subtract(connection, d->damage, XCB_NONE, XCB_NONE);
        news = true;
    } else if (type == XCB_PROPERTY_NOTIFY) {
        take_property_event(reinterpret_cast<const xcb_property_notify_event_t *>(event));
    } else if (type == XCB_CONFIGURE_NOTIFY) {
        take_configure_event(event);
    } else {
        take_structure_event(type, event);
    }
}

// The screen's new size, from the root window's own ConfigureNotify (the root is resized when
// RandR changes the screen); the event table takes the event as news too.
void follow_screen(const xcb_generic_event_t *event) {
    if ((event->response_type & 0x7f) != XCB_CONFIGURE_NOTIFY) {
        return;
    }
    const auto *changed = reinterpret_cast<const xcb_configure_notify_event_t *>(event);
    if (changed->window == root) {
        screen_width = changed->width;
        screen_height = changed->height;
    }
}

// Takes every event the server has sent so far.
void take_events() {
    while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) {
        follow_screen(event);
        take_event(event);
        std::free(event);
    }
}

// The bytes of a property of 8-bit units, read whole; nothing otherwise.
std::optional<std::string> text_of(const xcb_get_property_reply_t *p) {
    if (p == nullptr || p->format != 8 || p->bytes_after != 0) {
        return std::nullopt;
    }
    const char *value = static_cast<const char *>(xcb_get_property_value(p));
    return std::string(value, value + xcb_get_property_value_length(p));
}

// Latin-1 text (a STRING, as ICCCM has it) as UTF-8.
std::string utf8_of_latin1(const std::string &latin1) {
    std::string utf8;
    for (const char c : latin1) {
        const auto byte = static_cast<std::uint8_t>(c);
        if (byte < 0x80) {
            utf8 += c;
        } else {
            utf8 += static_cast<char>(0xc0 | byte >> 6);
            utf8 += static_cast<char>(0x80 | (byte & 0x3f));
        }
    }
    return utf8;
}

// The title a window's two title properties give.
std::optional<std::string> title_of(const xcb_get_property_reply_t *net_name,
                                    const xcb_get_property_reply_t *name) {
    if (net_name != nullptr && net_name->type != XCB_NONE) {
        return net_name->type == atoms[UTF8_STRING] ? text_of(net_name) : std::nullopt;
    }
    if (name != nullptr && name->type != XCB_NONE) {
        const std::optional<std::string> title = text_of(name);
        return title && name->type == XCB_ATOM_STRING ? utf8_of_latin1(*title) : title;
    }
    return std::nullopt;
}

bool holds_atom(const xcb_get_property_reply_t *list, xcb_atom_t atom);

// What WM_CLASS, _NET_WM_WINDOW_TYPE and WM_TRANSIENT_FOR tell of a window, into `window`.
void take_class_and_kind(Known &window, const xcb_get_property_reply_t *class_names,
                         const xcb_get_property_reply_t *types,
                         const xcb_get_property_reply_t *transient_for) {
    // Two names, each ended by a NUL: the instance's, then the class's.
    const std::string names = text_of(class_names).value_or("");
    const std::size_t end = names.find('\0');
    window.instance = names.substr(0, end);
    window.class_name.clear();
    if (end != std::string::npos) {
        const std::string rest = names.substr(end + 1);
        window.class_name = rest.substr(0, rest.find('\0'));
    }
    // A dialog by its type; without one, by standing for another window, as a window manager
    // takes it (a menu or a tooltip says what it is).
    const bool transient =
        transient_for != nullptr && transient_for->type == XCB_ATOM_WINDOW &&
        transient_for->format == 32 && xcb_get_property_value_length(transient_for) >= 4 &&
        *static_cast<const xcb_window_t *>(xcb_get_property_value(transient_for)) != XCB_NONE;
    const bool typed = types != nullptr && types->type == XCB_ATOM_ATOM &&
                       xcb_get_property_value_length(types) > 0;
    window.dialog = typed ? holds_atom(types, atoms[NET_WM_WINDOW_TYPE_DIALOG]) : transient;
}

// Reads again the titles, classes and kinds that have changed, and the mapping of windows newly
// followed: every request first, then every reply.
void read_stale() {
    struct Asked {
        xcb_window_t window;
        xcb_get_property_cookie_t net_name, name, class_names, types, transient_for;
        std::optional<xcb_get_window_attributes_cookie_t> state;
    };
    std::vector<Asked> asked;
    for (auto &[window, k] : known) {
        if (!k.title_stale && !k.state_unknown) {
            continue;
        }
        Asked a{window,
                xcb_get_property(connection, 0, window, atoms[NET_WM_NAME], XCB_ATOM_ANY, 0,
                                 MAX_TITLE_UNITS),
                xcb_get_property(connection, 0, window, XCB_ATOM_WM_NAME, XCB_ATOM_ANY, 0,
                                 MAX_TITLE_UNITS),
                xcb_get_property(connection, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0,
                                 MAX_CLASS_UNITS),
                xcb_get_property(connection, 0, window, atoms[NET_WM_WINDOW_TYPE], XCB_ATOM_ATOM, 0,
                                 MAX_TYPES),
                xcb_get_property(connection, 0, window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW,
                                 0, 1),
                std::nullopt};
        if (k.state_unknown) {
            a.state = xcb_get_window_attributes(connection, window);
        }
        k.title_stale = false;
        asked.push_back(a);
    }
    for (const Asked &a : asked) {
        const Reply<xcb_get_property_reply_t> net_name = reply(xcb_get_property_reply, a.net_name);
        const Reply<xcb_get_property_reply_t> name = reply(xcb_get_property_reply, a.name);
        const Reply<xcb_get_property_reply_t> class_names =
            reply(xcb_get_property_reply, a.class_names);
        const Reply<xcb_get_property_reply_t> types = reply(xcb_get_property_reply, a.types);
        const Reply<xcb_get_property_reply_t> transient_for =
            reply(xcb_get_property_reply, a.transient_for);
        Reply<xcb_get_window_attributes_reply_t> state(nullptr, &std::free);
        if (a.state) {
            state = reply(xcb_get_window_attributes_reply, *a.state);
        }
        const auto at = known.find(a.window);
        if (at == known.end()) {
            continue;
        }
        at->second.title = title_of(net_name.get(), name.get());
        take_class_and_kind(at->second, class_names.get(), types.get(), transient_for.get());
        at->second.asked_in = 0;
        if (state && at->second.state_unknown) {
            at->second.state_unknown = false;
            if (state->map_state != XCB_MAP_STATE_UNMAPPED) {
                mapped(at->second);
            }
        }
    }
}

// The application window behind each top-level one: itself without a window manager, the
// client inside the frame under a reparenting one, which is the first window below the frame
// that carries WM_STATE. Searched one level at a time, with one round trip per level. Used once,
// for the windows that were there before the tool.
std::vector<xcb_window_t> clients_of(const std::vector<xcb_window_t> &top_levels) {
    struct Pending {
        std::size_t top;
        xcb_window_t window;
    };
    std::vector<xcb_window_t> clients(top_levels.size(), XCB_NONE);
    std::vector<Pending> level;
    for (std::size_t i = 0; i < top_levels.size(); ++i) {
        level.push_back({i, top_levels[i]});
    }
    for (int depth = 0; depth < MAX_FRAME_DEPTH && !level.empty(); ++depth) {
        std::vector<xcb_get_property_cookie_t> states;
        std::vector<xcb_query_tree_cookie_t> trees;
        for (const Pending &p : level) {
            states.push_back(
                xcb_get_property(connection, 0, p.window, atoms[WM_STATE], XCB_ATOM_ANY, 0, 0));
            trees.push_back(xcb_query_tree(connection, p.window));
        }
        std::vector<Pending> next;
        for (std::size_t k = 0; k < level.size(); ++k) {
            const Reply<xcb_get_property_reply_t> state = reply(xcb_get_property_reply, states[k]);
            const Reply<xcb_query_tree_reply_t> tree = reply(xcb_query_tree_reply, trees[k]);
            const std::size_t top = level[k].top;
            if (clients[top] != XCB_NONE) {
                continue;
            }
            if (state && state->type != XCB_NONE) {
                clients[top] = level[k].window;
                continue;
            }
            for (const xcb_window_t child : children_of(tree.get())) {
                next.push_back({top, child});
            }
        }
        level.clear();
        for (const Pending &p : next) {
            if (clients[p.top] == XCB_NONE) {
                level.push_back(p);
            }
        }
    }
    return clients;
}

// Follows the root's children, and the clients inside those that are frames: the windows there
// before the tool. What comes later is told by the root's structure events, asked for first.
void follow_existing() {
    // The root's own structure events tell of the screen's size.
    const std::uint32_t root_events =
        XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &root_events);
    const Reply<xcb_query_tree_reply_t> tree =
        reply(xcb_query_tree_reply, xcb_query_tree(connection, root));
    const std::vector<xcb_window_t> top_levels = children_of(tree.get());
    for (const xcb_window_t window : top_levels) {
        follow(window);
    }
    for (const xcb_window_t client : clients_of(top_levels)) {
        if (client != XCB_NONE) {
            follow(client);
        }
    }
}

// The top-level window that holds `window`: itself, or a window manager's frame around it.
xcb_window_t top_level_of(xcb_window_t window) {
    xcb_window_t top = window;
    for (int depth = 0; depth < MAX_FRAME_DEPTH; ++depth) {
        const Reply<xcb_query_tree_reply_t> up =
            reply(xcb_query_tree_reply, xcb_query_tree(connection, top));
        if (!up || up->parent == root || up->parent == XCB_NONE) {
            break;
        }
        top = up->parent;
    }
    return top;
}

// Whether `window` still exists and is viewable (mapped, and its ancestors with it).
bool viewable(xcb_window_t window) {
    const Reply<xcb_get_window_attributes_reply_t> state =
        reply(xcb_get_window_attributes_reply, xcb_get_window_attributes(connection, window));
    return state && state->map_state == XCB_MAP_STATE_VIEWABLE;
}

// Several windows in the order they are stacked, the topmost first: by their top-level windows'
// places among the root's children, bottom first (a window not among them last).
void topmost_first(std::vector<xcb_window_t> &windows) {
    const Reply<xcb_query_tree_reply_t> tree =
        reply(xcb_query_tree_reply, xcb_query_tree(connection, root));
    const std::vector<xcb_window_t> stack = children_of(tree.get());
    std::unordered_map<xcb_window_t, std::ptrdiff_t> place;
    for (const xcb_window_t window : windows) {
        const auto at = std::find(stack.begin(), stack.end(), top_level_of(window));
        place[window] = at == stack.end() ? -1 : at - stack.begin();
    }
    std::stable_sort(windows.begin(), windows.end(),
                     [&](xcb_window_t a, xcb_window_t b) { return place[a] > place[b]; });
}

// ---- Pixels ----

// One colour channel of a pixel value, by its mask, scaled to 8 bits through a table of every
// value the channel can hold.
struct Channel {
    std::uint32_t mask;
    int shift;
    std::vector<std::uint8_t> eight_bits;

    explicit Channel(std::uint32_t m) : mask(m), shift(m == 0 ? 0 : std::countr_zero(m)) {
        // A channel of more than 16 bits is read by its top 16.
        const std::uint32_t most = m == 0 ? 0 : m >> shift;
        const int drop = std::max(0, static_cast<int>(std::bit_width(most)) - 16);
        shift += drop;
        const std::uint32_t top = most >> drop;
        eight_bits.resize(std::size_t(top) + 1);
        for (std::uint32_t v = 0; v <= top; ++v) {
            eight_bits[v] = static_cast<std::uint8_t>(top == 0 ? 0 : (v * 255 + top / 2) / top);
        }
        mask = top << shift;
    }

    std::uint32_t operator()(std::uint32_t raw) const { return eight_bits[(raw & mask) >> shift]; }
};

// The visual of `id` when it is TrueColor, whose pixel values hold their colour in fixed bits;
// nothing for any other class (PseudoColor, DirectColor, ...).
const xcb_visualtype_t *true_colour_visual(xcb_visualid_t id) {
    const xcb_visualtype_t *visual = xcb_aux_get_visualtype(connection, screen_number, id);
    return visual != nullptr && visual->_class == XCB_VISUAL_CLASS_TRUE_COLOR ? visual : nullptr;
}

// A picture as the server gives it: its pixel values in the server's format for its depth.
struct RawImage {
    const std::uint8_t *data;
    std::uint32_t length;
    std::uint8_t depth;
    xcb_visualid_t visual;
    std::int32_t width;
    std::int32_t height;
};

// The picture's pixels as 0xRRGGBB, into `pixels` (a client area `area_width` wide) from its
// column `left` and row `top` on; false when the visual or the format is not one this converts.
bool convert_image(const RawImage &raw, std::vector<Pixel> &pixels, std::int32_t area_width,
                   std::int32_t left, std::int32_t top) {
    const xcb_visualtype_t *visual = true_colour_visual(raw.visual);
    if (visual == nullptr) {
        return false;
    }
    using Image = std::unique_ptr<xcb_image_t, decltype(&xcb_image_destroy)>;
    // The image only reads the data, which stays where it is.
    const Image picture(xcb_image_create_native(connection, static_cast<std::uint16_t>(raw.width),
                                                static_cast<std::uint16_t>(raw.height),
                                                XCB_IMAGE_FORMAT_Z_PIXMAP, raw.depth, nullptr,
                                                raw.length, const_cast<std::uint8_t *>(raw.data)),
                        &xcb_image_destroy);
    if (!picture || std::size_t(picture->stride) * std::size_t(raw.height) > raw.length) {
        return false;
    }
    // Every common display keeps its pixel values as 16- or 32-bit words in this machine's byte
    // order: read straight from the data, and at 24 bits in the usual places without any table.
    // Any other layout goes through xcb_image_get_pixel.
    const bool native_order = (picture->byte_order == XCB_IMAGE_ORDER_LSB_FIRST) ==
                              (std::endian::native == std::endian::little);
    const int words = native_order && (picture->bpp == 16 || picture->bpp == 32) ? picture->bpp : 0;
    const bool plain_rgb = words == 32 && visual->red_mask == 0xff0000 &&
                           visual->green_mask == 0xff00 && visual->blue_mask == 0xff;
    const Channel red(visual->red_mask), green(visual->green_mask), blue(visual->blue_mask);
    for (std::int32_t y = 0; y < raw.height; ++y) {
        Pixel *to =
            pixels.data() + std::size_t(y + top) * std::size_t(area_width) + std::size_t(left);
        const std::uint8_t *row = picture->data + std::size_t(y) * picture->stride;
        if (plain_rgb) {
            std::memcpy(to, row, 4 * std::size_t(raw.width));
            for (std::int32_t x = 0; x < raw.width; ++x) {
                to[x] &= 0xffffff;
            }
            continue;
        }
        for (std::int32_t x = 0; x < raw.width; ++x) {
            std::uint32_t value;
            if (words == 32) {
                std::memcpy(&value, row + 4 * std::size_t(x), 4);
            } else if (words == 16) {
                std::uint16_t half;
                std::memcpy(&half, row + 2 * std::size_t(x), 2);
                value = half;
            } else {
                value = xcb_image_get_pixel(picture.get(), std::uint32_t(x), std::uint32_t(y));
            }
            to[x] = red(value) << 16 | green(value) << 8 | blue(value);
        }
    }
    return true;
}

// Memory shared with the server (MIT-SHM), which it writes pictures into: no copy through the
// connection. Kept from one picture to the next, and grown when a larger one comes.
struct Shared {
    bool offered = false; // the server has the extension, and attaching has not failed
    xcb_shm_seg_t segment = 0;
    std::uint8_t *data = nullptr;
    std::size_t size = 0;
};
Shared shared;

void drop_shared() {
    if (shared.data != nullptr) {
        xcb_shm_detach(connection, shared.segment);
        shmdt(shared.data);
        shared.data = nullptr;
        shared.size = 0;
    }
}

// Shared memory of at least `size` bytes; false when there is none to be had (the server is on
// another machine, or refuses), and from then on the pictures come through the connection.
bool share(std::size_t size) {
    if (!shared.offered) {
        return false;
    }
    if (shared.size >= size) {
        return true;
    }
    drop_shared();
    // Grown in steps, so that a dialog that grows a little at a time does not make one each time.
    const std::size_t step = std::size_t(1) << 20;
    size = (size + size / 4 + step - 1) / step * step;
    const int id = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
    if (id < 0) {
        shared.offered = false;
        return false;
    }
    void *data = shmat(id, nullptr, 0);
    if (data == reinterpret_cast<void *>(-1)) {
        shmctl(id, IPC_RMID, nullptr);
        shared.offered = false;
        return false;
    }
    shared.segment = xcb_generate_id(connection);
    xcb_generic_error_t *error =
        xcb_request_check(connection, xcb_shm_attach_checked(connection, shared.segment,
                                                             static_cast<std::uint32_t>(id), 0));
    // Removed now: it goes once both sides have let go, even if the tool is killed.
    shmctl(id, IPC_RMID, nullptr);
    if (error != nullptr || lost()) {
        std::free(error);
        shmdt(data);
        shared.offered = false;
        return false;
    }
    shared.data = static_cast<std::uint8_t *>(data);
    shared.size = size;
    return true;
}

// A request for the pixels of a rectangle of the window, through shared memory or the
// connection.
struct ImageAsked {
    bool through_shared;
    xcb_shm_get_image_cookie_t shm;
    xcb_get_image_cookie_t plain;
};

ImageAsked ask_image(xcb_window_t window, std::int32_t x, std::int32_t y, std::int32_t width,
                     std::int32_t height) {
    ImageAsked asked{};
    asked.through_shared = share(4 * std::size_t(width) * std::size_t(height));
    if (asked.through_shared) {
        asked.shm = xcb_shm_get_image(
            connection, window, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
            static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height), ~0u,
            XCB_IMAGE_FORMAT_Z_PIXMAP, shared.segment, 0);
    } else {
        asked.plain = xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window,
                                    static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                                    static_cast<std::uint16_t>(width),
                                    static_cast<std::uint16_t>(height), ~0u);
    }
    return asked;
}

// The pixels asked for, into `pixels` at (left, top) of a client area `area_width` wide; false
// when they can't be had or converted.
bool take_image(const ImageAsked &asked, std::int32_t width, std::int32_t height,
                std::vector<Pixel> &pixels, std::int32_t area_width, std::int32_t left,
                std::int32_t top) {
    if (asked.through_shared) {
        const Reply<xcb_shm_get_image_reply_t> image = reply(xcb_shm_get_image_reply, asked.shm);
        return image && image->size <= shared.size &&
               convert_image({shared.data, image->size, image->depth, image->visual, width, height},
                             pixels, area_width, left, top);
    }
    const Reply<xcb_get_image_reply_t> image = reply(xcb_get_image_reply, asked.plain);
    return image &&
           convert_image({xcb_get_image_data(image.get()),
                          static_cast<std::uint32_t>(xcb_get_image_data_length(image.get())),
                          image->depth, image->visual, width, height},
                         pixels, area_width, left, top);
}

// The outer rectangles of the windows in view that lie above `top` among the root's children
// (`stacked`, bottom first).
std::vector<ScreenRect> windows_above(xcb_window_t top, const std::vector<xcb_window_t> &stacked) {
    const auto at = std::find(stacked.begin(), stacked.end(), top);
    if (at == stacked.end()) {
        return {};
    }
    std::vector<xcb_get_window_attributes_cookie_t> states;
    std::vector<xcb_get_geometry_cookie_t> shapes;
    for (auto w = at + 1; w != stacked.end(); ++w) {
        states.push_back(xcb_get_window_attributes(connection, *w));
        shapes.push_back(xcb_get_geometry(connection, *w));
    }
    std::vector<ScreenRect> above;
    for (std::size_t i = 0; i < states.size(); ++i) {
        const Reply<xcb_get_window_attributes_reply_t> state =
            reply(xcb_get_window_attributes_reply, states[i]);
        const Reply<xcb_get_geometry_reply_t> shape = reply(xcb_get_geometry_reply, shapes[i]);
        if (state && shape && state->map_state == XCB_MAP_STATE_VIEWABLE &&
            state->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT) {
            const std::int32_t border = 2 * shape->border_width;
            above.push_back({shape->x, shape->y, shape->width + border, shape->height + border});
        }
    }
    return above;
}

// The part of a client area on the screen, in the area's own pixels: [left, right) x [top,
// bottom).
struct Visible {
    std::int32_t left;
    std::int32_t top;
    std::int32_t right;
    std::int32_t bottom;
};

Visible visible_part(const WindowView &view) {
    const ClientArea &area = view.area;
    return {std::max(0, -area.origin.x), std::max(0, -area.origin.y),
            std::min(area.width, view.screen.width - area.origin.x),
            std::min(area.height, view.screen.height - area.origin.y)};
}

// The top-level window that holds `window`, its frame's place, and the windows in view above it
// among the root's children (`stack`), into `view`.
void view_frame(xcb_window_t window, const xcb_query_tree_reply_t *stack, WindowView &view) {
    const xcb_window_t top_level = top_level_of(window);
    const xcb_get_geometry_cookie_t frame_asked = xcb_get_geometry(connection, top_level);
    view.above = windows_above(top_level, children_of(stack));
    if (const Reply<xcb_get_geometry_reply_t> frame = reply(xcb_get_geometry_reply, frame_asked)) {
        // A child of the root: its place is on the screen.
        const std::int32_t border = 2 * frame->border_width;
        view.frame = {frame->x, frame->y, frame->width + border, frame->height + border};
        view.framed = top_level != window;
    }
    view.top_level = top_level;
}

// The picture asked for (none when no part is on the screen) into view.pixels, what it does not
// cover unread; false when the window has gone since its place was read (its picture then can't
// be had: that is a window gone, not one whose pixels can't be read).
bool take_picture(xcb_window_t window, const std::optional<ImageAsked> &asked, Visible part,
                  WindowView &view) {
    if (!asked) {
        view.pixels.clear();
        return true;
    }
    const ClientArea &area = view.area;
    const std::size_t size = std::size_t(area.width) * std::size_t(area.height);
    if (part.left == 0 && part.top == 0 && part.right == area.width && part.bottom == area.height) {
        view.pixels.resize(size);
    } else {
        view.pixels.assign(size, UNREAD_PIXEL);
    }
    if (!take_image(*asked, part.right - part.left, part.bottom - part.top, view.pixels, area.width,
                    part.left, part.top)) {
        view.pixels.clear();
        return viewable(window);
    }
    return true;
}

// ---- Drawing and placing ----

// DAMAGE, when the server offers it: its version agreed, and its first event code.
void follow_drawing_offered() {
    const xcb_query_extension_reply_t *damage = xcb_get_extension_data(connection, &xcb_damage_id);
    if (damage == nullptr || !damage->present) {
        return;
    }
    const Reply<xcb_damage_query_version_reply_t> version = reply(
        xcb_damage_query_version_reply,
        xcb_damage_query_version(connection, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION));
    if (version) {
        damage_event = damage->first_event;
    }
}

// Follows the drawing of a window found: a DAMAGE notice each time it draws on a clean slate.
void follow_drawing(xcb_window_t window) {
    if (!damage_event || drawn.count(window) != 0) {
        return;
    }
    const xcb_damage_damage_t damage = xcb_generate_id(connection);
    xcb_damage_create(connection, damage, window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
    drawn[window] = damage;
}

// Whether the window manager marks the window it focuses (_NET_WM_STATE_FOCUSED among what it
// supports), and the window's state: asked together.
struct FocusAsked {
    xcb_get_property_cookie_t supported;
    xcb_get_property_cookie_t state;
};

FocusAsked ask_focus(xcb_window_t window) {
    return {xcb_get_property(connection, 0, root, atoms[NET_SUPPORTED], XCB_ATOM_ATOM, 0, 1024),
            xcb_get_property(connection, 0, window, atoms[NET_WM_STATE], XCB_ATOM_ATOM, 0, 64)};
}

bool holds_atom(const xcb_get_property_reply_t *list, xcb_atom_t atom) {
    if (list == nullptr || list->format != 32 || list->type != XCB_ATOM_ATOM) {
        return false;
    }
    const auto *atoms_held = static_cast<const xcb_atom_t *>(xcb_get_property_value(list));
    const int count = xcb_get_property_value_length(list) / 4;
    return std::find(atoms_held, atoms_held + count, atom) != atoms_held + count;
}

// Into `view`: whether the window manager marks the window it focuses, and this one.
void take_focus(const FocusAsked &asked, WindowView &view) {
    const Reply<xcb_get_property_reply_t> supported =
        reply(xcb_get_property_reply, asked.supported);
    const Reply<xcb_get_property_reply_t> state = reply(xcb_get_property_reply, asked.state);
    view.focus_marked = holds_atom(supported.get(), atoms[NET_WM_STATE_FOCUSED]);
    view.focused = holds_atom(state.get(), atoms[NET_WM_STATE_FOCUSED]);
}

// Into `view`: what the window manager has told of the window's place, and how many changes it
// has made to the window and its top-level window (one count when they are the same).
void take_placing(xcb_window_t window, WindowView &view) {
    const auto top = static_cast<xcb_window_t>(view.top_level);
    const auto at = known.find(window);
    const auto frame = top == window ? known.end() : known.find(top);
    view.told_place = at != known.end() ? at->second.told_place : std::nullopt;
    view.changes = (at != known.end() ? at->second.changes : 0) +
                   (frame != known.end() ? frame->second.changes : 0);
    view.frame_shown_small = false;
    if (frame != known.end() && frame->second.mapped_size) {
        const auto [width, height] = *frame->second.mapped_size;
        view.frame_shown_small = width < view.area.width || height < view.area.height;
    }
    viewed_top = top;
}

// ---- The click ----

// Who takes a click at `point` of the screen: down from the root, one window at a time, along the
// windows that contain the point; a compositing manager's overlay lets input through and is not
// among them. One round trip per level.
bool click_reaches(xcb_window_t window, ScreenPoint point) {
    for (xcb_window_t at = root;;) {
        const Reply<xcb_translate_coordinates_reply_t> step = reply(
            xcb_translate_coordinates_reply,
            xcb_translate_coordinates(connection, root, at, static_cast<std::int16_t>(point.x),
                                      static_cast<std::int16_t>(point.y)));
        if (!step || step->child == XCB_NONE) {
            return false;
        }
        at = step->child;
        if (at == window) {
            return true;
        }
    }
}

// The physical button that the pointer mapping `map` (logical buttons by physical one, the first
// physical button first) maps to `logical`: the first of them, or 0 when none does. The server
// maps fake input as it maps the device's: with the buttons swapped for a left hand
// ("pointer = 3 2 1"), physical button 3 is the primary button.
std::uint8_t physical_button(const xcb_get_pointer_mapping_reply_t *map, std::uint8_t logical) {
    if (map == nullptr) {
        return 0;
    }
    const std::uint8_t *logical_of = xcb_get_pointer_mapping_map(map);
    const int length = xcb_get_pointer_mapping_map_length(map);
    for (int physical = 1; physical <= length && physical <= 255; ++physical) {
        if (logical_of[physical - 1] == logical) {
            return static_cast<std::uint8_t>(physical);
        }
    }
    return 0;
}

xcb_void_cookie_t fake(std::uint8_t type, std::uint8_t detail, ScreenPoint at) {
    return xcb_test_fake_input_checked(
        connection, type, detail, XCB_CURRENT_TIME, type == XCB_MOTION_NOTIFY ? root : XCB_NONE,
        static_cast<std::int16_t>(at.x), static_cast<std::int16_t>(at.y), 0);
}

// Whether every fake input went through.
bool all_done(std::initializer_list<xcb_void_cookie_t> cookies) {
    bool done = true;
    for (const xcb_void_cookie_t cookie : cookies) {
        xcb_generic_error_t *error = xcb_request_check(connection, cookie);
        done = done && error == nullptr;
        std::free(error);
    }
    return done && !lost();
}

// Where the pointer is now on the screen, or nothing when that can't be told.
std::optional<ScreenPoint> pointer_now() {
    const Reply<xcb_query_pointer_reply_t> pointer =
        reply(xcb_query_pointer_reply, xcb_query_pointer(connection, root));
    if (!pointer || !pointer->same_screen) {
        return std::nullopt;
    }
    return ScreenPoint{pointer->root_x, pointer->root_y};
}

// After the release, inside the server's grab where it holds one: the pointer back where the user
// had it when that is off the window's top-level window, else off it by the plan's first way that
// leaves it there (each confirmed by asking where the pointer is); back where the user had it when
// none does. Ungrabs.
ClickOutcome leave_pointer(const PointerPlan &plan, PointerAfter &after) {
    std::vector<ScreenPoint> tries;
    if (!contains(plan.leave, after.user)) {
        tries.push_back(after.user);
    } else {
        tries = plan.ways_off;
    }
    bool first = true;
    for (const ScreenPoint &way : tries) {
        fake(XCB_MOTION_NOTIFY, 0, way);
        if (first) {
            xcb_ungrab_server(connection);
        }
        first = false;
        const std::optional<ScreenPoint> at = pointer_now();
        if (lost()) {
            return ClickOutcome::lost;
        }
        if (at && !contains(plan.leave, *at)) {
            after.at = *at;
            after.away = at->x != after.user.x || at->y != after.user.y;
            return ClickOutcome::pressed;
        }
    }
    // No way off: where the user had it, as before.
    fake(XCB_MOTION_NOTIFY, 0, after.user);
    if (first) {
        xcb_ungrab_server(connection);
    }
    xcb_flush(connection);
    after.at = after.user;
    after.away = false;
    return lost() ? ClickOutcome::lost : ClickOutcome::pressed;
}

} // namespace

const char *open_desktop() {
    connection = xcb_connect(nullptr, &screen_number);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        connection = nullptr;
        static std::string message;
        const char *name = std::getenv("DISPLAY");
        message = name == nullptr || *name == '\0'
                      ? "Can't open display: DISPLAY is not set\n"
                      : std::string("Can't open display ") + name + "\n";
        return message.c_str();
    }
    xcb_prefetch_extension_data(connection, &xcb_test_id);
    xcb_prefetch_extension_data(connection, &xcb_shm_id);
    xcb_prefetch_extension_data(connection, &xcb_damage_id);
    const xcb_query_extension_reply_t *xtest = xcb_get_extension_data(connection, &xcb_test_id);
    if (xtest == nullptr || !xtest->present) {
        return "X server has no XTEST extension\n";
    }
    const xcb_query_extension_reply_t *shm = xcb_get_extension_data(connection, &xcb_shm_id);
    shared.offered = shm != nullptr && shm->present;
    follow_drawing_offered();
    screen = xcb_aux_get_screen(connection, screen_number);
    root = screen->root;
    screen_width = screen->width_in_pixels;
    screen_height = screen->height_in_pixels;
    const std::string names[ATOMS] = {"WM_STATE",
                                      "_NET_WM_NAME",
                                      "UTF8_STRING",
                                      "_NET_WM_CM_S" + std::to_string(screen_number),
                                      "_NET_SUPPORTED",
                                      "_NET_WM_STATE",
                                      "_NET_WM_STATE_FOCUSED",
                                      "_NET_WM_WINDOW_TYPE",
                                      "_NET_WM_WINDOW_TYPE_DIALOG"};
    xcb_intern_atom_cookie_t asked[ATOMS];
    for (int i = 0; i < ATOMS; ++i) {
        asked[i] = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(names[i].size()),
                                   names[i].c_str());
    }
    for (int i = 0; i < ATOMS; ++i) {
        const Reply<xcb_intern_atom_reply_t> atom = reply(xcb_intern_atom_reply, asked[i]);
        atoms[i] = atom ? atom->atom : XCB_NONE;
    }
    follow_existing();
    read_stale();
    xcb_flush(connection);
    if (lost()) {
        return "Lost the connection to the X server\n";
    }
    catch_ending_signals();
    return nullptr;
}

// The map state of a window asked for, as the server gives it now: a window found
// unmapped, which the news has not told of yet, is shown again as a new appearance, whatever the
// news says later.
void confirm_mapping(Known &window, std::uint8_t map_state) {
    if (map_state == XCB_MAP_STATE_UNMAPPED) {
        window.mapped = false;
    } else {
        mapped(window);
    }
}

namespace {

// The query asked last, and its number: what each window's candidacy was worked out for.
struct AskedLast {
    std::vector<std::string> titles;
    std::string program;
    std::uint32_t number = 0;
};
AskedLast asked_last;

// The query's number, a new one when it differs from the last.
std::uint32_t number_of(const WindowQuery &query) {
    const bool same =
        asked_last.number != 0 && asked_last.program == query.program &&
        std::equal(asked_last.titles.begin(), asked_last.titles.end(), query.titles.begin(),
                   query.titles.end(), [](const std::string &a, const char *b) { return a == b; });
    if (!same) {
        asked_last.titles.assign(query.titles.begin(), query.titles.end());
        asked_last.program = query.program;
        ++asked_last.number;
    }
    return asked_last.number;
}

// Whether the query asks for the window: worked out once for each query and each reading of it.
bool asked_for(Known &window, std::uint32_t query) {
    if (window.asked_in != query) {
        window.asked_in = query;
        window.titled =
            window.title && std::find(asked_last.titles.begin(), asked_last.titles.end(),
                                      *window.title) != asked_last.titles.end();
        window.programs = equal_ignoring_case(window.instance, asked_last.program) ||
                          equal_ignoring_case(window.class_name, asked_last.program);
    }
    return window.titled || (window.programs && window.dialog);
}

} // namespace

Link find_windows(const WindowQuery &query, std::vector<WindowFound> &found) {
    found.clear();
    take_events();
    read_stale();
    const std::uint32_t number = number_of(query);
    std::vector<xcb_window_t> asked;
    for (auto &[window, k] : known) {
        if (asked_for(k, number)) {
            asked.push_back(window);
        }
    }
    // Its mapping confirmed, a window may still be out of view: in a frame that is not
    // (iconified, on another virtual desktop). Asked of the few windows asked for only.
    std::vector<xcb_get_window_attributes_cookie_t> states;
    for (const xcb_window_t window : asked) {
        states.push_back(xcb_get_window_attributes(connection, window));
    }
    std::vector<xcb_window_t> in_view;
    for (std::size_t i = 0; i < asked.size(); ++i) {
        const Reply<xcb_get_window_attributes_reply_t> state =
            reply(xcb_get_window_attributes_reply, states[i]);
        if (state) {
            confirm_mapping(known[asked[i]], state->map_state);
        }
        if (state && state->map_state == XCB_MAP_STATE_VIEWABLE) {
            in_view.push_back(asked[i]);
        }
    }
    if (in_view.size() > 1) {
        topmost_first(in_view);
    }
    if (lost()) {
        return Link::lost;
    }
    for (const xcb_window_t window : in_view) {
        const Known &k = known[window];
        if (k.titled) {
            follow_drawing(window);
        }
        found.push_back({window, k.shown, k.title.value_or(""), k.programs, k.dialog});
    }
    return Link::up;
}

Link wait_for_news(std::int32_t milliseconds) {
    xcb_flush(connection);
    take_events();
    if (!news && !lost() && ending_asked() == 0) {
        pollfd fds[2] = {{xcb_get_file_descriptor(connection), POLLIN, 0},
                         {ending_descriptor(), POLLIN, 0}};
        poll(fds, fds[1].fd < 0 ? 1 : 2, std::max<std::int32_t>(0, milliseconds));
        take_events();
    }
    news = false;
    return lost() ? Link::lost : Link::up;
}

void view_window(DialogHandle handle, WindowView &view) {
    const auto window = static_cast<xcb_window_t>(handle);
    const xcb_translate_coordinates_cookie_t origin_asked =
        xcb_translate_coordinates(connection, window, root, 0, 0);
    const xcb_get_geometry_cookie_t geometry_asked = xcb_get_geometry(connection, window);
    const xcb_get_selection_owner_cookie_t owner_asked =
        xcb_get_selection_owner(connection, atoms[NET_WM_CM]);
    const xcb_query_tree_cookie_t stack_asked = xcb_query_tree(connection, root);
    const FocusAsked focus_asked = ask_focus(window);
    const Reply<xcb_translate_coordinates_reply_t> origin =
        reply(xcb_translate_coordinates_reply, origin_asked);
    const Reply<xcb_get_geometry_reply_t> geometry = reply(xcb_get_geometry_reply, geometry_asked);
    const Reply<xcb_get_selection_owner_reply_t> owner =
        reply(xcb_get_selection_owner_reply, owner_asked);
    const Reply<xcb_query_tree_reply_t> stack = reply(xcb_query_tree_reply, stack_asked);
    take_focus(focus_asked, view);
    view.state = WindowView::State::gone;
    view.above.clear();
    if (lost() || !origin || !geometry) {
        view.state = lost() ? WindowView::State::lost : WindowView::State::gone;
        return;
    }
    view.area = {{origin->dst_x, origin->dst_y}, geometry->width, geometry->height};
    view.screen = {0, 0, screen_width, screen_height};
    view.composes = owner && owner->owner != XCB_NONE;
    view_frame(window, stack.get(), view);
    take_events(); // the news up to the last answer, the window manager's word among it
    take_placing(window, view);
    view.drawing_told = drawn.count(window) != 0;
    view.state = lost() ? WindowView::State::lost : WindowView::State::shown;
}

void view_pixels(DialogHandle handle, WindowView &view) {
    const auto window = static_cast<xcb_window_t>(handle);
    // Only the part on the screen can be read (GetImage of any other fails); the rest stays
    // unread.
    const Visible part = visible_part(view);
    std::optional<ImageAsked> image_asked;
    if (part.right > part.left && part.bottom > part.top) {
        image_asked =
            ask_image(window, part.left, part.top, part.right - part.left, part.bottom - part.top);
    }
    if (!take_picture(window, image_asked, part, view)) {
        view.state = WindowView::State::gone;
    }
    if (lost()) {
        view.state = WindowView::State::lost;
    }
}

void ask_to_draw(DialogHandle handle, ClientArea area) {
    const auto window = static_cast<xcb_window_t>(handle);
    xcb_expose_event_t expose{};
    expose.response_type = XCB_EXPOSE;
    expose.window = window;
    expose.width = static_cast<std::uint16_t>(std::clamp(area.width, 0, 0xffff));
    expose.height = static_cast<std::uint16_t>(std::clamp(area.height, 0, 0xffff));
    xcb_send_event(connection, 0, window, XCB_EVENT_MASK_EXPOSURE,
                   reinterpret_cast<const char *>(&expose));
    xcb_flush(connection);
}

ClickOutcome click_window(DialogHandle handle, ClientArea expected, ScreenPoint target,
                          const PointerPlan &plan, PointerAfter &after) {
    const auto window = static_cast<xcb_window_t>(handle);
    // Where the server carries out a client's grab, no other client's request is carried out
    // until the ungrab: the dialog can't move, close or be covered between the checks and the
    // press. Held for these few requests only. Xwayland carries out none but its window
    // manager's: there the watch over the server's news between the checks and the press tells
    // what the grab would have kept out; it watches on every server, so whether the grab holds
    // need not be known.
    xcb_grab_server(connection);
    const xcb_translate_coordinates_cookie_t origin_asked =
        xcb_translate_coordinates(connection, window, root, 0, 0);
    const xcb_get_geometry_cookie_t geometry_asked = xcb_get_geometry(connection, window);
    const xcb_query_pointer_cookie_t pointer_asked = xcb_query_pointer(connection, root);
    // Read under the grab at each click: no change of the mapping can come between it and the
    // press.
    const xcb_get_pointer_mapping_cookie_t mapping_asked = xcb_get_pointer_mapping(connection);
    watch = {true,
             window,
             static_cast<xcb_window_t>(plan.top_level),
             plan.leave,
             expected.width,
             expected.height,
             origin_asked.sequence,
             origin_asked.sequence,
             false};
    const Reply<xcb_translate_coordinates_reply_t> origin =
        reply(xcb_translate_coordinates_reply, origin_asked);
    const Reply<xcb_get_geometry_reply_t> geometry = reply(xcb_get_geometry_reply, geometry_asked);
    const Reply<xcb_query_pointer_reply_t> pointer = reply(xcb_query_pointer_reply, pointer_asked);
    const std::uint8_t button =
        physical_button(reply(xcb_get_pointer_mapping_reply, mapping_asked).get(), PRIMARY_BUTTON);
    const auto ungrab = [](ClickOutcome outcome) {
        watch.on = false;
        xcb_ungrab_server(connection);
        xcb_flush(connection);
        return lost() ? ClickOutcome::lost : outcome;
    };
    if (lost()) {
        watch.on = false;
        return ClickOutcome::lost;
    }
    if (!origin || !geometry || !pointer) {
        return ungrab(ClickOutcome::gone);
    }
    const ClientArea now{{origin->dst_x, origin->dst_y}, geometry->width, geometry->height};
    if (!(now == expected)) {
        return ungrab(ClickOutcome::moved);
    }
    if (!click_reaches(window, target)) {
        return ungrab(ClickOutcome::other);
    }
    if (button == 0) {
        return ungrab(ClickOutcome::stuck); // no button of the pointer gives a primary click
    }
    const ScreenPoint user{pointer->root_x, pointer->root_y};
    after = {user, user, false};
    const xcb_void_cookie_t moved = fake(XCB_MOTION_NOTIFY, 0, target);
    // Where the pointer is now, in the dialog's own coordinates.
    const Reply<xcb_query_pointer_reply_t> there =
        reply(xcb_query_pointer_reply, xcb_query_pointer(connection, window));
    if (!all_done({moved}) || !there || !there->same_screen ||
        there->win_x != target.x - now.origin.x || there->win_y != target.y - now.origin.y) {
        fake(XCB_MOTION_NOTIFY, 0, user);
        return ungrab(ClickOutcome::stuck);
    }
    const xcb_void_cookie_t down = fake(XCB_BUTTON_PRESS, button, {0, 0});
    watch.to = down.sequence;
    const xcb_void_cookie_t up = fake(XCB_BUTTON_RELEASE, button, {0, 0});
    const ClickOutcome outcome = leave_pointer(plan, after);
    const bool pressed = all_done({down, up});
    take_events(); // the news up to the last answer: all that came before the press among it
    const bool disturbed = watch.disturbed;
    watch.on = false;
    if (outcome == ClickOutcome::lost || lost()) {
        return ClickOutcome::lost;
    }
    if (!pressed) {
        return ClickOutcome::stuck;
    }
    return disturbed ? ClickOutcome::pressed_unsure : ClickOutcome::pressed;
}

bool window_in_view(DialogHandle window) {
    return viewable(static_cast<xcb_window_t>(window));
}

bool put_pointer_back(ScreenPoint from, ScreenPoint to) {
    const std::optional<ScreenPoint> at = pointer_now();
    if (!at || at->x != from.x || at->y != from.y) {
        return false;
    }
    return all_done({fake(XCB_MOTION_NOTIFY, 0, to)});
}
