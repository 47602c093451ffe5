// The X11 desktop against a real X server (Xvfb, started by with_x.sh at the depth its SCREEN
// gives): which window counts as the dice dialog, as the server's news tells it; what happens
// when it has gone; its pixels at the screen's depth; the windows above it; the guarded click and
// the pointer; the wait for news.
#include "app/dice_dialog.h"
#include "desktop/desktop.h"
#include "drawn_dialog.h"

// Before Xlib, whose macros (None, Bool) would break it.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "window_picture.h"

#include <chrono>
#include <cstring>
#include <ctime>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr char TITLE[] = "GNU Backgammon - Dice";

// The test's own connection, which makes the windows; the desktop has its own.
Display *own;

struct Title {
    const char *net_wm_name; // UTF8_STRING; nullptr: not set
    std::string wm_name;     // empty: not set
    const char *wm_name_type = "STRING";
};

Window make_window(const Title &title, bool map = true, int x = 100, int y = 100) {
    const Window window = XCreateSimpleWindow(own, DefaultRootWindow(own), x, y, 600, 320, 0, 0, 0);
    if (title.net_wm_name != nullptr) {
        XChangeProperty(own, window, XInternAtom(own, "_NET_WM_NAME", False),
                        XInternAtom(own, "UTF8_STRING", False), 8, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(title.net_wm_name),
                        static_cast<int>(std::strlen(title.net_wm_name)));
    }
    if (!title.wm_name.empty()) {
        XChangeProperty(own, window, XA_WM_NAME, XInternAtom(own, title.wm_name_type, False), 8,
                        PropModeReplace,
                        reinterpret_cast<const unsigned char *>(title.wm_name.data()),
                        static_cast<int>(title.wm_name.size()));
    }
    if (map) {
        XMapRaised(own, window);
    }
    XSync(own, False);
    return window;
}

// The window as viewed now, its pixels read.
WindowView viewed(Window window) {
    WindowView view;
    view_window(window, view);
    if (view.state == WindowView::State::shown) {
        view_pixels(window, view);
    }
    return view;
}

// Where the roll `value` is aimed in the dialog as read now: "555 259", or "refusal N".
std::string aimed(Window dialog, std::int32_t value) {
    WindowView view;
    PlaceWait wait;
    const std::variant<DialogShown, Refusal> read = read_dialog(dialog, view, wait);
    if (const Refusal *refusal = std::get_if<Refusal>(&read)) {
        return "refusal " + std::to_string(static_cast<int>(*refusal));
    }
    const auto aim = aim_roll(view, std::get<DialogShown>(read), *decode_roll(value));
    if (const Aim *at = std::get_if<Aim>(&aim)) {
        return std::to_string(at->target.x) + " " + std::to_string(at->target.y);
    }
    return "refusal " + std::to_string(static_cast<int>(std::get<Refusal>(aim)));
}

// A guarded click that puts the pointer back where it was, wherever that is.
ClickOutcome click(Window window, ClientArea expected, ScreenPoint at) {
    PointerAfter after;
    return click_window(window, expected, at, PointerPlan{}, after);
}

std::string refused(Refusal refusal) {
    return "refusal " + std::to_string(static_cast<int>(refusal));
}

// The pointer's position, as the test's own connection sees it.
ScreenPoint pointer() {
    Window root, child;
    int x, y, window_x, window_y;
    unsigned int mask;
    XQueryPointer(own, DefaultRootWindow(own), &root, &child, &x, &y, &window_x, &window_y, &mask);
    return {x, y};
}

// Dialogs made before the desktop was opened: a client in a frame, shown then, and a plain one
// not shown; and what the desktop found at once.
Window framed_before, plain_before;
std::optional<DialogHandle> found_at_start;

// A frame as a reparenting window manager makes it, untitled, holding `client` 5 pixels in and 20
// down; the client carries WM_STATE.
Window frame_around(Window client, int x, int y) {
    const Window frame = XCreateSimpleWindow(own, DefaultRootWindow(own), x, y, 610, 345, 0, 0, 0);
    XMapWindow(own, frame);
    XReparentWindow(own, client, frame, 5, 20);
    const long normal_state[2] = {1, 0};
    const Atom wm_state = XInternAtom(own, "WM_STATE", False);
    XChangeProperty(own, client, wm_state, wm_state, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(normal_state), 2);
    XMapWindow(own, client);
    XSync(own, False);
    return frame;
}

// A round trip on the desktop's own connection: every event the server sent it for what the
// test did before has arrived by its end.
Window sync_window;
void settle() {
    WindowView view;
    view_window(sync_window, view);
}

// The dice dialog as the lookup finds it now, on the machine's clock.
DialogLookup lookup;
WindowSearch look() {
    using namespace std::chrono;
    return find_dice_dialog(
        lookup, duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// The dialog the desktop finds once the server's news of the test's last requests is in.
std::optional<DialogHandle> found() {
    settle();
    return look().window;
}

class DesktopX11 : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        own = XOpenDisplay(nullptr);
        ASSERT_NE(own, nullptr) << "no X server: run through with_x.sh";
        sync_window = make_window({nullptr, ""}, false);
        XResizeWindow(own, sync_window, 1, 1);
        // The desktop is opened once in a process, whichever suite comes first, with a dialog
        // already there inside a frame, and one unmapped.
        static const char *const opened = [] {
            framed_before = make_window({TITLE, TITLE}, false);
            frame_around(framed_before, 900, 600);
            plain_before = make_window({TITLE, TITLE}, false, 50, 50);
            const char *error = open_desktop();
            if (error == nullptr) {
                found_at_start = found();
                XUnmapWindow(own, framed_before);
                XSync(own, False);
            }
            return error;
        }();
        ASSERT_EQ(opened, nullptr);
    }
    static void TearDownTestSuite() { XCloseDisplay(own); }
};

} // namespace

TEST_F(DesktopX11, FindsOnlyAVisibleWindowWhoseTitleIsExactlyTheDialogs) {
    struct Case {
        const char *what;
        Title title;
        bool map;
        bool found;
    };
    const Case cases[] = {
        {"both names", {TITLE, TITLE}, true, true},
        {"only _NET_WM_NAME", {TITLE, ""}, true, true},
        {"only WM_NAME", {nullptr, TITLE}, true, true},
        {"WM_NAME as compound text", {nullptr, TITLE, "COMPOUND_TEXT"}, true, true},
        {"unmapped", {TITLE, TITLE}, false, false},
        {"longer title", {"GNU Backgammon - Dice 2", "GNU Backgammon - Dice 2"}, true, false},
        {"title with a prefix", {"x GNU Backgammon - Dice", ""}, true, false},
        {"shorter title", {nullptr, "GNU Backgammon - Dic"}, true, false},
        {"bytes after a NUL", {nullptr, std::string(TITLE, sizeof TITLE) + "x"}, true, false},
        {"Latin-1 look-alike", {nullptr, "GNU Backgammon - Dic\xe9"}, true, false},
        {"the UTF-8 name differs", {"Backgammon", TITLE}, true, false},
        {"no title at all", {nullptr, ""}, true, false},
    };
    for (const Case &c : cases) {
        const Window window = make_window(c.title, c.map);
        const std::optional<DialogHandle> dialog = found();
        if (c.found) {
            EXPECT_EQ(dialog, DialogHandle{window}) << c.what;
        } else {
            EXPECT_EQ(dialog, std::nullopt) << c.what;
        }
        XDestroyWindow(own, window);
        XSync(own, False);
    }
}

namespace {

// What a program says of its window: its class (WM_CLASS: instance, class), that it is a dialog
// (_NET_WM_WINDOW_TYPE), that it stands for another window (WM_TRANSIENT_FOR).
void set_class(Window window, const char *instance, const char *class_name) {
    XClassHint hint{const_cast<char *>(instance), const_cast<char *>(class_name)};
    XSetClassHint(own, window, &hint);
}
void set_type(Window window, const char *type) {
    const Atom atom = XInternAtom(own, type, False);
    XChangeProperty(own, window, XInternAtom(own, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char *>(&atom), 1);
}

// The windows a lookup for `titles` and gnubg's dialogs finds, each as "title programs dialog",
// once the server's news is in.
std::vector<std::string> asked(std::vector<const char *> titles) {
    settle();
    std::vector<WindowFound> found;
    EXPECT_EQ(find_windows({titles, "gnubg"}, found), Link::up);
    std::vector<std::string> told;
    for (const WindowFound &w : found) {
        told.push_back(w.title + (w.programs ? " programs" : "") + (w.dialog ? " dialog" : ""));
    }
    return told;
}

} // namespace

// The facts a lookup reports: the title in UTF-8, whether gnubg's class names the window, and
// whether it is a dialog; read with the title, and again when the news tells of their change.
TEST_F(DesktopX11, ReportsTheWindowsTitleClassAndKind) {
    const std::vector<const char *> titles = {"Würfel", "Dés"};
    struct Case {
        const char *what;
        Title title;
        const char *instance, *class_name; // WM_CLASS; none when nullptr
        const char *type;                  // _NET_WM_WINDOW_TYPE_...; none when nullptr
        bool transient;
        const char *facts; // after the title, as the lookup tells them; nullptr: not found
    };
    const Case cases[] = {
        {"gnubg's dialog", {"Würfel", ""}, "gnubg", "Gnubg", "DIALOG", true, " programs dialog"},
        {"under another title", {"Zar", ""}, "gnubg", "Gnubg", "DIALOG", false, " programs dialog"},
        {"of no type, transient", {"Zar", ""}, "gnubg", "Gnubg", nullptr, true, " programs dialog"},
        {"its class in any case", {"Zar", ""}, "GNUBG", "x", nullptr, true, " programs dialog"},
        {"gnubg's main window", {"Table GNU", ""}, "gnubg", "Gnubg", "NORMAL", false, nullptr},
        {"gnubg's menu, transient", {"", ""}, "gnubg", "Gnubg", "POPUP_MENU", true, nullptr},
        {"another program's dialog", {"Zar", ""}, "firefox", "Firefox", "DIALOG", true, nullptr},
        {"a class that only begins so", {"Zar", ""}, "gnubgx", "Gnubg2", "DIALOG", true, nullptr},
        {"titled as asked", {"Dés", ""}, "firefox", "Firefox", nullptr, false, ""},
        {"a Latin-1 WM_NAME", {nullptr, "D\xe9s"}, nullptr, nullptr, nullptr, false, ""},
    };
    const Window main_window = make_window({nullptr, ""}, false);
    for (const Case &c : cases) {
        const Window window = make_window(c.title, false);
        if (c.instance != nullptr) {
            set_class(window, c.instance, c.class_name);
        }
        if (c.type != nullptr) {
            set_type(window, (std::string("_NET_WM_WINDOW_TYPE_") + c.type).c_str());
        }
        if (c.transient) {
            XSetTransientForHint(own, window, main_window);
        }
        XMapWindow(own, window);
        XSync(own, False);
        const std::string title = c.title.net_wm_name != nullptr ? c.title.net_wm_name : "Dés";
        EXPECT_EQ(asked(titles), c.facts == nullptr ? std::vector<std::string>{}
                                                    : std::vector<std::string>{title + c.facts})
            << c.what;
        XDestroyWindow(own, window);
        XSync(own, False);
    }
    // Made a dialog of gnubg's while shown, and no more: followed from the news.
    const Window window = make_window({"Zar", ""});
    EXPECT_EQ(asked(titles), std::vector<std::string>{});
    set_class(window, "gnubg", "Gnubg");
    XSetTransientForHint(own, window, main_window);
    XSync(own, False);
    EXPECT_EQ(asked(titles), std::vector<std::string>{"Zar programs dialog"});
    XDeleteProperty(own, window, XA_WM_TRANSIENT_FOR);
    XSync(own, False);
    EXPECT_EQ(asked(titles), std::vector<std::string>{});
    XDestroyWindow(own, window);
    XDestroyWindow(own, main_window);
    XSync(own, False);
}

TEST_F(DesktopX11, OfTwoDialogsFindsTheTopmost) {
    const Window first = make_window({TITLE, TITLE});
    const Window second = make_window({TITLE, TITLE});
    EXPECT_EQ(found(), DialogHandle{second});
    XRaiseWindow(own, first);
    XSync(own, False);
    EXPECT_EQ(found(), DialogHandle{first});
    XDestroyWindow(own, first);
    XDestroyWindow(own, second);
    XSync(own, False);
}

// The test's connection acts as a window manager: it redirects the root window's children.
class UnderWindowManager : public DesktopX11 {
  protected:
    void SetUp() override {
        XSelectInput(own, DefaultRootWindow(own), SubstructureRedirectMask);
        XSync(own, False);
    }
    void TearDown() override {
        XSelectInput(own, DefaultRootWindow(own), NoEventMask);
        XSync(own, False);
    }
};

TEST_F(UnderWindowManager, FindsTheClientInsideAWindowManagersFrame) {
    const Window client = make_window({TITLE, TITLE}, false);
    const Window frame = frame_around(client, 300, 200);

    EXPECT_EQ(found(), DialogHandle{client});
    WindowView view;
    view_window(client, view);
    ASSERT_EQ(view.state, WindowView::State::shown);
    EXPECT_EQ(view.area.origin.x, 305);
    EXPECT_EQ(view.area.origin.y, 220);
    EXPECT_EQ(view.area.width, 600);
    EXPECT_EQ(view.area.height, 320);
    // Nothing above the frame; the frame itself is not above the client.
    EXPECT_TRUE(view.above.empty());
    EXPECT_TRUE(view.framed);
    EXPECT_EQ(view.frame.x, 300);
    EXPECT_EQ(view.frame.y, 200);
    EXPECT_EQ(view.frame.width, 610);
    // A click on the frame's own border reaches the frame, not the dialog.
    EXPECT_EQ(click(client, view.area, {302, 210}), ClickOutcome::other);
    EXPECT_EQ(click(client, view.area, {305, 220}), ClickOutcome::pressed);
    XDestroyWindow(own, frame);
    XSync(own, False);
}

// What the window manager tells of a dialog's place: its word (a ConfigureNotify it sends, not
// the server's), kept until the dialog is hidden; and its changes to the dialog and its frame,
// counted. A dialog asked to draw itself again gets an Expose of its client area.
TEST_F(UnderWindowManager, TellsTheWindowManagersWordItsChangesAndAsksTheDialogToDraw) {
    const Window client = make_window({TITLE, TITLE}, false);
    const Window frame = frame_around(client, 0, 0);
    ASSERT_EQ(found(), DialogHandle{client});
    WindowView view;
    view_window(client, view);
    EXPECT_FALSE(view.told_place.has_value());
    EXPECT_FALSE(view.frame_shown_small); // shown whole, as weston's
    const std::uint32_t before = view.changes;

    // The frame moved and marked, as weston does once it has shown the window.
    XMoveWindow(own, frame, 300, 200);
    const Atom mark = XInternAtom(own, "_XWAYLAND_ALLOW_COMMITS", False);
    const long yes = 1;
    XChangeProperty(own, frame, mark, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(&yes), 1);
    // The word, as kwin sends it once it has placed the window.
    XEvent word{};
    word.xconfigure.type = ConfigureNotify;
    word.xconfigure.event = client;
    word.xconfigure.window = client;
    word.xconfigure.x = 305;
    word.xconfigure.y = 220;
    word.xconfigure.width = 600;
    word.xconfigure.height = 320;
    XSendEvent(own, client, False, StructureNotifyMask, &word);
    XSync(own, False);
    settle();
    view_window(client, view);
    ASSERT_TRUE(view.told_place.has_value());
    EXPECT_EQ(view.told_place->x, 305);
    EXPECT_EQ(view.told_place->y, 220);
    EXPECT_EQ(view.changes, before + 2);
    EXPECT_TRUE(placed_by_desktop(view));

    // Hidden and shown again: a new appearance, placed anew.
    XUnmapWindow(own, client);
    XMapWindow(own, client);
    XSync(own, False);
    settle();
    view_window(client, view);
    EXPECT_FALSE(view.told_place.has_value());

    XSelectInput(own, client, ExposureMask);
    XSync(own, False);
    ask_to_draw(client, view.area);
    XEvent expose{};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!XCheckTypedWindowEvent(own, client, Expose, &expose) &&
           std::chrono::steady_clock::now() < deadline) {
        XSync(own, False);
    }
    EXPECT_TRUE(expose.xexpose.send_event);
    EXPECT_EQ(expose.xexpose.width, 600);
    EXPECT_EQ(expose.xexpose.height, 320);
    XDestroyWindow(own, frame);
    XSync(own, False);

    // A frame shown at 1 x 1 and sized to hold the window in the screen's corner, as kwin's.
    const Window sized = make_window({TITLE, TITLE}, false);
    const Window small = XCreateSimpleWindow(own, DefaultRootWindow(own), 0, 0, 1, 1, 0, 0, 0);
    XReparentWindow(own, sized, small, 5, 20);
    XMapWindow(own, sized);
    XMapWindow(own, small);
    XResizeWindow(own, small, 610, 345);
    XSync(own, False);
    ASSERT_EQ(found(), DialogHandle{sized});
    view_window(sized, view);
    EXPECT_TRUE(view.frame_shown_small);
    EXPECT_TRUE(placed_by_desktop(view));
    XDestroyWindow(own, small);
    XSync(own, False);
}

TEST_F(DesktopX11, FollowsTheWindowsFromTheServersNews) {
    // Those that were there before: a client inside its frame, and a window shown since.
    EXPECT_EQ(found_at_start, DialogHandle{framed_before});
    EXPECT_EQ(found(), std::nullopt);
    XMapWindow(own, plain_before);
    XSync(own, False);
    const WindowSearch first = (settle(), look());
    EXPECT_EQ(first.window, DialogHandle{plain_before});
    // Hidden and shown again: found as another appearance.
    XUnmapWindow(own, plain_before);
    XSync(own, False);
    EXPECT_EQ(found(), std::nullopt);
    XMapWindow(own, plain_before);
    XSync(own, False);
    const WindowSearch again = (settle(), look());
    EXPECT_EQ(again.window, DialogHandle{plain_before});
    EXPECT_NE(again.shown, first.shown);
    // Renamed, away from the title and back; then destroyed.
    XStoreName(own, plain_before, "Something else");
    XDeleteProperty(own, plain_before, XInternAtom(own, "_NET_WM_NAME", False));
    XSync(own, False);
    EXPECT_EQ(found(), std::nullopt);
    XStoreName(own, plain_before, TITLE);
    XSync(own, False);
    EXPECT_EQ(found(), DialogHandle{plain_before});
    XDestroyWindow(own, plain_before);
    XDestroyWindow(own, framed_before);
    XSync(own, False);
    EXPECT_EQ(found(), std::nullopt);
}

TEST_F(DesktopX11, WaitsForNewsWithoutSpinningAndWakesOnANewWindow) {
    using namespace std::chrono;
    settle();
    wait_for_news(0); // what came before
    const auto start = steady_clock::now();
    const std::clock_t cpu = std::clock();
    EXPECT_EQ(wait_for_news(300), Link::up);
    EXPECT_GE(steady_clock::now() - start, 290ms);
    EXPECT_LT(double(std::clock() - cpu) / CLOCKS_PER_SEC, 0.02);
    const Window window = make_window({TITLE, TITLE});
    const auto mapped = steady_clock::now();
    EXPECT_EQ(wait_for_news(5000), Link::up);
    EXPECT_LT(steady_clock::now() - mapped, 1s);
    EXPECT_EQ(look().window, DialogHandle{window});
    XDestroyWindow(own, window);
    XSync(own, False);
}

TEST_F(DesktopX11, DoesNotClickForADialogThatHasGoneOrIsHidden) {
    // A window over the whole screen witnesses any press.
    const Window witness =
        XCreateSimpleWindow(own, DefaultRootWindow(own), 0, 0, 4000, 4000, 0, 0, 0);
    XSelectInput(own, witness, ButtonPressMask);
    XMapWindow(own, witness);
    const Window dialog = make_window({TITLE, TITLE});
    XWarpPointer(own, None, DefaultRootWindow(own), 0, 0, 0, 0, 17, 19);
    XDestroyWindow(own, dialog);
    XSync(own, False);

    EXPECT_EQ(viewed(dialog).state, WindowView::State::gone);
    EXPECT_EQ(click(dialog, {{100, 100}, 600, 320}, {150, 150}), ClickOutcome::gone);
    EXPECT_EQ(aimed(dialog, 66), refused(Refusal::gone));
    // Hidden after it was found: its place can be read, its picture can't; gone all the same,
    // not a dialog whose pixels can't be read.
    const Window hidden = make_window({TITLE, TITLE});
    XUnmapWindow(own, hidden);
    XSync(own, False);
    EXPECT_EQ(viewed(hidden).state, WindowView::State::gone);
    EXPECT_EQ(aimed(hidden, 66), refused(Refusal::gone));
    EXPECT_EQ(pointer().x, 17);
    EXPECT_EQ(pointer().y, 19);
    XSync(own, False);
    XEvent event;
    EXPECT_FALSE(XCheckTypedWindowEvent(own, witness, ButtonPress, &event));

    // The desktop is still usable after the errors.
    EXPECT_EQ(look().link, Link::up);
    EXPECT_EQ(look().window, std::nullopt);
    XDestroyWindow(own, witness);
    XSync(own, False);
}

namespace {

// A dialog window that shows the picture.
Window picture_window(const std::vector<Pixel> &pixels, int width, int height, int x, int y) {
    const Window window = make_window({TITLE, TITLE}, false, x, y);
    set_window_picture(own, window, pixels, width, height);
    XMapRaised(own, window);
    XSync(own, False);
    return window;
}

// Whether the screen's default visual is TrueColor, the only kind whose pixels are read.
bool true_colour() {
    return DefaultVisual(own, DefaultScreen(own))->c_class == TrueColor;
}

// How far a channel read back may be from the colour drawn: the screen's depth keeps fewer bits.
int tolerance() {
    const Visual *visual = DefaultVisual(own, DefaultScreen(own));
    int bits = 8;
    for (const unsigned long mask : {visual->red_mask, visual->green_mask, visual->blue_mask}) {
        bits = std::min(bits, __builtin_popcountl(mask));
    }
    return bits >= 8 ? 0 : (255 >> bits) + 1;
}

// Whether each pixel read is the one drawn, within the depth's tolerance.
::testing::AssertionResult alike(const std::vector<Pixel> &read, const std::vector<Pixel> &drawn) {
    if (read.size() != drawn.size()) {
        return ::testing::AssertionFailure() << read.size() << " pixels, not " << drawn.size();
    }
    for (std::size_t i = 0; i < read.size(); ++i) {
        for (const int shift : {0, 8, 16}) {
            const int a = int(read[i] >> shift & 0xff), b = int(drawn[i] >> shift & 0xff);
            if (read[i] == UNREAD_PIXEL || std::abs(a - b) > tolerance()) {
                return ::testing::AssertionFailure()
                       << "pixel " << i << ": " << std::hex << read[i] << " for " << drawn[i];
            }
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace

TEST_F(DesktopX11, ReadsTheDialogsPixelsAtAnyDepthAndAimsAtTheRollsCell) {
    const DrawnDialog drawn; // the default size: cells of 56 x 28 at a pitch of 60 x 36
    const Window dialog = picture_window(draw(drawn), drawn.width, drawn.height, 200, 150);
    const WindowView view = viewed(dialog);
    ASSERT_EQ(view.state, WindowView::State::shown);
    EXPECT_EQ(view.area.origin.x, 200);
    EXPECT_EQ(view.area.origin.y, 150);
    EXPECT_EQ(view.screen.width, DisplayWidth(own, DefaultScreen(own)));
    EXPECT_EQ(view.screen.height, DisplayHeight(own, DefaultScreen(own)));
    EXPECT_FALSE(view.composes);
    EXPECT_TRUE(view.above.empty());
    EXPECT_FALSE(view.framed);
    EXPECT_EQ(view.frame.x, 200);
    if (!true_colour()) {
        // Another visual class: no pixels, and no click without them.
        EXPECT_TRUE(view.pixels.empty());
        EXPECT_EQ(aimed(dialog, 53), refused(Refusal::unreadable));
        XDestroyWindow(own, dialog);
        XSync(own, False);
        return;
    }
    EXPECT_TRUE(alike(view.pixels, draw(drawn)));
    // The opening roll as written; its cell's centre at the default size.
    EXPECT_EQ(aimed(dialog, 53), "555 259");
    EXPECT_EQ(aimed(dialog, 35), "435 331");

    // Moved partly off the screen: what is off it is unread, and the grid is not guessed.
    XMoveWindow(own, dialog, -100, 150);
    XSync(own, False);
    const WindowView clipped = viewed(dialog);
    ASSERT_EQ(clipped.pixels.size(), view.pixels.size());
    EXPECT_EQ(clipped.pixels[99], UNREAD_PIXEL);
    EXPECT_EQ(clipped.pixels[100], view.pixels[100]);
    EXPECT_EQ(aimed(dialog, 53), refused(Refusal::off_screen));
    XDestroyWindow(own, dialog);
    XSync(own, False);
}

// Under a title the tool does not know, gnubg's dialog is found by the grid its pixels show;
// another program's window showing the grid never is, nor a dialog of gnubg's showing none.
TEST_F(DesktopX11, FindsGnubgsDialogUnderAnUnknownTitleByItsGridAlone) {
    const DrawnDialog drawn;
    std::vector<Pixel> blank(draw(drawn).size(), drawn.background);
    struct Case {
        const char *what;
        const char *class_name;
        bool grid;
        bool found;
    };
    const Case cases[] = {
        {"gnubg's dialog showing the grid", "Gnubg", true, true},
        {"another program's showing the grid", "Firefox", true, false},
        {"gnubg's dialog showing no grid", "Gnubg", false, false},
    };
    for (const Case &c : cases) {
        const Window window = make_window({"GNU Backgammon - Ĵetkuboj", ""}, false, 200, 150);
        set_window_picture(own, window, c.grid ? draw(drawn) : blank, drawn.width, drawn.height);
        set_class(window, "x", c.class_name);
        set_type(window, "_NET_WM_WINDOW_TYPE_DIALOG");
        XMapRaised(own, window);
        XSync(own, False);
        settle();
        DialogLookup fresh;
        // Read as it shows, and after the time it has to draw itself.
        WindowSearch search = find_dice_dialog(fresh, 0);
        if (!search.window) {
            search = find_dice_dialog(fresh, UNKNOWN_WATCH_MS);
        }
        if (c.found && true_colour()) {
            EXPECT_EQ(search.window, DialogHandle{window}) << c.what;
            EXPECT_TRUE(search.by_grid) << c.what;
            EXPECT_EQ(search.title, "GNU Backgammon - Ĵetkuboj");
        } else {
            EXPECT_EQ(search.window, std::nullopt) << c.what;
        }
        XDestroyWindow(own, window);
        XSync(own, False);
    }
}

TEST_F(DesktopX11, ReportsTheWindowsAboveAndWhetherTheDesktopComposes) {
    const DrawnDialog drawn;
    const Window dialog = picture_window(draw(drawn), drawn.width, drawn.height, 200, 150);
    // A window with a border over the client area's pixels 340..379 x 100..119, in 5-3's cell.
    const Window cover =
        XCreateSimpleWindow(own, DefaultRootWindow(own), 538, 248, 40, 20, 2, 0, 0);
    XMapRaised(own, cover);
    const Window unmapped =
        XCreateSimpleWindow(own, DefaultRootWindow(own), 0, 0, 900, 900, 0, 0, 0);
    XSync(own, False);
    const WindowView view = viewed(dialog);
    ASSERT_EQ(view.above.size(), 1u);
    EXPECT_EQ(view.above[0].x, 538);
    EXPECT_EQ(view.above[0].y, 248);
    EXPECT_EQ(view.above[0].width, 44);
    EXPECT_EQ(view.above[0].height, 24);
    if (true_colour()) {
        // The roll whose cell it covers waits; another goes in beside it.
        EXPECT_EQ(aimed(dialog, 53), refused(Refusal::covered));
        EXPECT_EQ(aimed(dialog, 41), "495 187");
    }
    // A compositing manager holds the screen's selection _NET_WM_CM_S<screen>.
    const std::string selection = "_NET_WM_CM_S" + std::to_string(DefaultScreen(own));
    XSetSelectionOwner(own, XInternAtom(own, selection.c_str(), False), unmapped, CurrentTime);
    XSync(own, False);
    EXPECT_TRUE(viewed(dialog).composes);
    XDestroyWindow(own, unmapped);
    XDestroyWindow(own, cover);
    XDestroyWindow(own, dialog);
    XSync(own, False);
    EXPECT_FALSE(viewed(DefaultRootWindow(own)).composes);
}

TEST_F(DesktopX11, PressesOnlyWhereTheDialogIsAsReadAndNothingCoversItThenPutsThePointerBack) {
    const Window dialog = make_window({TITLE, TITLE}, true, 100, 100);
    const Window inside =
        XCreateSimpleWindow(own, dialog, 10, 10, 50, 50, 0, 0, 0); // a widget's own window
    XMapWindow(own, inside);
    XSelectInput(own, dialog, ButtonPressMask | ButtonReleaseMask);
    XSelectInput(own, inside, ButtonPressMask);
    const Window cover = make_window({nullptr, ""}, true, 300, 100);
    XResizeWindow(own, cover, 100, 100);
    XSelectInput(own, cover, ButtonPressMask);
    XWarpPointer(own, None, DefaultRootWindow(own), 0, 0, 0, 0, 17, 19);
    XSync(own, False);
    const ClientArea area{{100, 100}, 600, 320};
    struct Case {
        const char *what;
        ClientArea expected;
        ScreenPoint at;
        ClickOutcome outcome;
    };
    const Case cases[] = {
        {"where nothing covers it", area, {150, 150}, ClickOutcome::pressed},
        {"in a window inside it", area, {120, 120}, ClickOutcome::pressed},
        {"under another window", area, {350, 150}, ClickOutcome::other},
        {"beside it", area, {50, 50}, ClickOutcome::other},
        {"off the screen", area, {-5, 150}, ClickOutcome::other},
        {"moved since it was read", {{101, 100}, 600, 320}, {151, 150}, ClickOutcome::moved},
        {"resized since it was read", {{100, 100}, 600, 300}, {150, 150}, ClickOutcome::moved},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(click(dialog, c.expected, c.at), c.outcome) << c.what;
        XSync(own, False);
        XEvent event;
        const bool pressed = XCheckTypedEvent(own, ButtonPress, &event);
        EXPECT_EQ(pressed, c.outcome == ClickOutcome::pressed) << c.what;
        if (pressed && c.outcome == ClickOutcome::pressed) {
            // Where it was aimed, in the window that takes it, with the left button, released.
            int x, y;
            Window child;
            XTranslateCoordinates(own, event.xbutton.window, DefaultRootWindow(own),
                                  event.xbutton.x, event.xbutton.y, &x, &y, &child);
            EXPECT_EQ(x, c.at.x) << c.what;
            EXPECT_EQ(y, c.at.y) << c.what;
            EXPECT_EQ(event.xbutton.button, 1u);
            EXPECT_TRUE(XCheckTypedEvent(own, ButtonRelease, &event) ||
                        c.at.x < 160) // a press in the widget's window: released there
                << c.what;
        }
        EXPECT_EQ(pointer().x, 17) << c.what;
        EXPECT_EQ(pointer().y, 19) << c.what;
    }
    XDestroyWindow(own, cover);
    XSync(own, False);
    EXPECT_EQ(click(dialog, area, {350, 150}), ClickOutcome::pressed);
    XDestroyWindow(own, dialog);
    XSync(own, False);
}

TEST_F(DesktopX11, LeavesThePointerOffTheDialogUntilItIsPutBack) {
    const Window dialog = make_window({TITLE, TITLE}, true, 100, 100);
    XSelectInput(own, dialog, ButtonPressMask);
    XWarpPointer(own, None, DefaultRootWindow(own), 0, 0, 0, 0, 400, 200); // on the dialog
    XSync(own, False);
    const WindowView view = viewed(dialog);
    const ClientArea area{{100, 100}, 600, 320};
    // The plan as the feeder makes it, the nearest way off first; a way where the pointer would
    // still rest on the dialog (as where monitors leave a gap the pointer can't reach) is passed
    // over.
    const PointerPlan plan{view.frame, view.top_level, {{150, 200}, {99, 150}}};
    PointerAfter after;
    EXPECT_EQ(click_window(dialog, area, {150, 150}, plan, after), ClickOutcome::pressed);
    XSync(own, False);
    XEvent event;
    EXPECT_TRUE(XCheckTypedEvent(own, ButtonPress, &event));
    EXPECT_EQ(pointer().x, 99);
    EXPECT_EQ(pointer().y, 150);
    EXPECT_TRUE(after.away);
    EXPECT_EQ(after.user.x, 400);
    EXPECT_EQ(after.at.x, 99);
    EXPECT_TRUE(window_in_view(view.top_level));
    // Moved by the user meanwhile: not put back.
    XWarpPointer(own, None, DefaultRootWindow(own), 0, 0, 0, 0, 30, 40);
    XSync(own, False);
    EXPECT_FALSE(put_pointer_back(after.at, after.user));
    EXPECT_EQ(pointer().x, 30);
    XWarpPointer(own, None, DefaultRootWindow(own), 0, 0, 0, 0, 99, 150);
    XSync(own, False);
    EXPECT_TRUE(put_pointer_back(after.at, after.user));
    EXPECT_EQ(pointer().x, 400);
    EXPECT_EQ(pointer().y, 200);
    XDestroyWindow(own, dialog);
    XSync(own, False);
    EXPECT_FALSE(window_in_view(view.top_level));
}

TEST_F(DesktopX11, ReadsTheDialogOnTheScreenItIsOn) {
    // On the display's default screen, whichever it is, beyond where the first screen ends
    // when that one is smaller.
    const int x = DisplayWidth(own, DefaultScreen(own)) - 500;
    const DrawnDialog drawn;
    const Window dialog = picture_window(draw(drawn), drawn.width, drawn.height, x, 150);
    const WindowView view = viewed(dialog);
    ASSERT_EQ(view.state, WindowView::State::shown);
    EXPECT_EQ(view.screen.width, DisplayWidth(own, DefaultScreen(own)));
    if (true_colour()) {
        EXPECT_TRUE(alike(view.pixels, draw(drawn)));
        EXPECT_EQ(aimed(dialog, 53), std::to_string(x + 355) + " 259");
    }
    XDestroyWindow(own, dialog);
    XSync(own, False);
}
