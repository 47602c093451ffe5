// The X11 desktop against a real X server (Xvfb, started by with_x.sh at the depth its SCREEN
// gives): which window counts as the dice dialog, what happens when it has gone, its pixels at
// the screen's depth, the windows above it, which window takes a click, and the pointer.
#include "dialog/desktop.h"
#include "dialog/dialog.h"
#include "drawn_dialog.h"

// Before Xlib, whose macros (None, Bool) would break it.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "window_picture.h"

#include <cstring>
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

class DesktopX11 : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        own = XOpenDisplay(nullptr);
        ASSERT_NE(own, nullptr) << "no X server: run through with_x.sh";
        // The desktop is opened once in a process, whichever suite comes first.
        static const char *const opened = open_desktop();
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
        const std::optional<DialogHandle> found = find_dice_dialog().window;
        if (c.found) {
            EXPECT_EQ(found, DialogHandle{window}) << c.what;
        } else {
            EXPECT_EQ(found, std::nullopt) << c.what;
        }
        XDestroyWindow(own, window);
        XSync(own, False);
    }
}

TEST_F(DesktopX11, OfTwoDialogsFindsTheTopmost) {
    const Window first = make_window({TITLE, TITLE});
    const Window second = make_window({TITLE, TITLE});
    EXPECT_EQ(find_dice_dialog().window, DialogHandle{second});
    XRaiseWindow(own, first);
    XSync(own, False);
    EXPECT_EQ(find_dice_dialog().window, DialogHandle{first});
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
    // A frame as a reparenting window manager makes it: untitled, holding the client, which
    // carries WM_STATE, 5 pixels in and 20 down.
    const Window frame = make_window({nullptr, ""}, true, 300, 200);
    const Window client = make_window({TITLE, TITLE}, false);
    XReparentWindow(own, client, frame, 5, 20);
    const long normal_state[2] = {1, 0};
    const Atom wm_state = XInternAtom(own, "WM_STATE", False);
    XChangeProperty(own, client, wm_state, wm_state, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(normal_state), 2);
    XMapWindow(own, client);
    XSync(own, False);

    EXPECT_EQ(find_dice_dialog().window, DialogHandle{client});
    const WindowView view = view_window(client);
    ASSERT_EQ(view.state, WindowView::State::shown);
    EXPECT_EQ(view.area.origin.x, 305);
    EXPECT_EQ(view.area.origin.y, 220);
    EXPECT_EQ(view.area.width, 600);
    EXPECT_EQ(view.area.height, 320);
    // Nothing above the frame; the frame itself is not above the client.
    EXPECT_TRUE(view.above.empty());
    // A click on the frame's own border reaches the frame, not the dialog.
    EXPECT_EQ(who_takes_click(client, {305, 220}), ClickTaker::window);
    EXPECT_EQ(who_takes_click(client, {302, 210}), ClickTaker::other);
    XDestroyWindow(own, frame);
    XSync(own, False);
}

TEST_F(UnderWindowManager, TakesTheWindowManagersClientListWhenThereIsOne) {
    const Window listed = make_window({TITLE, TITLE});
    const Window unlisted = make_window({TITLE, TITLE});
    const Atom stacking = XInternAtom(own, "_NET_CLIENT_LIST_STACKING", False);
    const auto set_list = [&](std::vector<Window> windows) {
        std::vector<long> ids(windows.begin(), windows.end());
        XChangeProperty(own, DefaultRootWindow(own), stacking, XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(ids.data()),
                        static_cast<int>(ids.size()));
        XSync(own, False);
    };
    set_list({unlisted, listed}); // bottom to top
    EXPECT_EQ(find_dice_dialog().window, DialogHandle{listed});
    set_list({listed, unlisted});
    EXPECT_EQ(find_dice_dialog().window, DialogHandle{unlisted});
    set_list({});
    EXPECT_EQ(find_dice_dialog().window, std::nullopt);
    TearDown(); // without a window manager, the list one left behind is not trusted
    EXPECT_EQ(find_dice_dialog().window, DialogHandle{unlisted});

    XDeleteProperty(own, DefaultRootWindow(own), stacking);
    XDestroyWindow(own, listed);
    XDestroyWindow(own, unlisted);
    XSync(own, False);
}

TEST_F(DesktopX11, DoesNotClickForADialogThatHasGone) {
    // A window over the whole screen witnesses any press.
    const Window witness =
        XCreateSimpleWindow(own, DefaultRootWindow(own), 0, 0, 4000, 4000, 0, 0, 0);
    XSelectInput(own, witness, ButtonPressMask);
    XMapWindow(own, witness);
    const Window dialog = make_window({TITLE, TITLE});
    XWarpPointer(own, None, DefaultRootWindow(own), 0, 0, 0, 0, 17, 19);
    XDestroyWindow(own, dialog);
    XSync(own, False);

    EXPECT_EQ(view_window(dialog).state, WindowView::State::gone);
    EXPECT_EQ(who_takes_click(dialog, {150, 150}), ClickTaker::gone);
    const auto aim = aim_roll(dialog, *decode_roll(66));
    ASSERT_TRUE(std::holds_alternative<Refusal>(aim));
    EXPECT_EQ(std::get<Refusal>(aim), Refusal::gone);
    const ScreenPoint pointer = pointer_position();
    EXPECT_EQ(pointer.x, 17);
    EXPECT_EQ(pointer.y, 19);
    XSync(own, False);
    XEvent event;
    EXPECT_FALSE(XCheckTypedWindowEvent(own, witness, ButtonPress, &event));

    // The desktop is still usable after the errors.
    EXPECT_EQ(find_dice_dialog().link, Link::up);
    EXPECT_EQ(find_dice_dialog().window, std::nullopt);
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

std::string aimed(const std::variant<Aim, Refusal> &aim) {
    if (const Aim *at = std::get_if<Aim>(&aim)) {
        return std::to_string(at->target.x) + " " + std::to_string(at->target.y);
    }
    return "refusal " + std::to_string(static_cast<int>(std::get<Refusal>(aim)));
}

} // namespace

TEST_F(DesktopX11, ReadsTheDialogsPixelsAtAnyDepthAndAimsAtTheRollsCell) {
    const DrawnDialog drawn; // the default size: cells of 56 x 28 at a pitch of 60 x 36
    const Window dialog = picture_window(draw(drawn), drawn.width, drawn.height, 200, 150);
    const WindowView view = view_window(dialog);
    ASSERT_EQ(view.state, WindowView::State::shown);
    EXPECT_EQ(view.area.origin.x, 200);
    EXPECT_EQ(view.area.origin.y, 150);
    EXPECT_EQ(view.screen.width, DisplayWidth(own, DefaultScreen(own)));
    EXPECT_EQ(view.screen.height, DisplayHeight(own, DefaultScreen(own)));
    EXPECT_FALSE(view.composes);
    EXPECT_TRUE(view.above.empty());
    if (!true_colour()) {
        // Another visual class: no pixels, and no click without them.
        EXPECT_TRUE(view.pixels.empty());
        EXPECT_EQ(aimed(aim_roll(dialog, *decode_roll(53))),
                  "refusal " + std::to_string(static_cast<int>(Refusal::unreadable)));
        XDestroyWindow(own, dialog);
        XSync(own, False);
        return;
    }
    EXPECT_TRUE(alike(view.pixels, draw(drawn)));
    // The opening roll as written; its cell's centre at the default size.
    EXPECT_EQ(aimed(aim_roll(dialog, *decode_roll(53))), "555 259");
    EXPECT_EQ(aimed(aim_roll(dialog, *decode_roll(35))), "435 331");

    // Moved partly off the screen: what is off it is unread, and the grid is not guessed.
    XMoveWindow(own, dialog, -100, 150);
    XSync(own, False);
    const WindowView clipped = view_window(dialog);
    ASSERT_EQ(clipped.pixels.size(), view.pixels.size());
    EXPECT_EQ(clipped.pixels[99], UNREAD_PIXEL);
    EXPECT_EQ(clipped.pixels[100], view.pixels[100]);
    EXPECT_EQ(aimed(aim_roll(dialog, *decode_roll(53))),
              "refusal " + std::to_string(static_cast<int>(Refusal::off_screen)));
    XDestroyWindow(own, dialog);
    XSync(own, False);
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
    const WindowView view = view_window(dialog);
    ASSERT_EQ(view.above.size(), 1u);
    EXPECT_EQ(view.above[0].x, 538);
    EXPECT_EQ(view.above[0].y, 248);
    EXPECT_EQ(view.above[0].width, 44);
    EXPECT_EQ(view.above[0].height, 24);
    if (true_colour()) {
        // The roll whose cell it covers waits; another goes in beside it.
        EXPECT_EQ(aimed(aim_roll(dialog, *decode_roll(53))),
                  "refusal " + std::to_string(static_cast<int>(Refusal::covered)));
        EXPECT_EQ(aimed(aim_roll(dialog, *decode_roll(41))), "495 187");
    }
    // A compositing manager holds the screen's selection _NET_WM_CM_S<screen>.
    const std::string selection = "_NET_WM_CM_S" + std::to_string(DefaultScreen(own));
    XSetSelectionOwner(own, XInternAtom(own, selection.c_str(), False), unmapped, CurrentTime);
    XSync(own, False);
    EXPECT_TRUE(view_window(dialog).composes);
    XDestroyWindow(own, unmapped);
    XDestroyWindow(own, cover);
    XDestroyWindow(own, dialog);
    XSync(own, False);
    EXPECT_FALSE(view_window(DefaultRootWindow(own)).composes);
}

TEST_F(DesktopX11, AClickReachesTheDialogOnlyWhereNothingCoversIt) {
    const Window dialog = make_window({TITLE, TITLE}, true, 100, 100);
    const Window inside =
        XCreateSimpleWindow(own, dialog, 10, 10, 50, 50, 0, 0, 0); // a widget's own window
    XMapWindow(own, inside);
    const Window cover = make_window({nullptr, ""}, true, 300, 100);
    XResizeWindow(own, cover, 100, 100);
    XSync(own, False);
    EXPECT_EQ(who_takes_click(dialog, {150, 150}), ClickTaker::window);
    EXPECT_EQ(who_takes_click(dialog, {120, 120}), ClickTaker::window); // in the child
    EXPECT_EQ(who_takes_click(dialog, {350, 150}), ClickTaker::other);  // under the cover
    EXPECT_EQ(who_takes_click(dialog, {50, 50}), ClickTaker::other);    // beside the dialog
    EXPECT_EQ(who_takes_click(dialog, {-5, 150}), ClickTaker::other);   // off the screen
    XDestroyWindow(own, cover);
    XSync(own, False);
    EXPECT_EQ(who_takes_click(dialog, {350, 150}), ClickTaker::window);
    XDestroyWindow(own, dialog);
    XSync(own, False);
}

TEST_F(DesktopX11, ReadsTheDialogOnTheScreenItIsOn) {
    // On the display's default screen, whichever it is, beyond where the first screen ends
    // when that one is smaller.
    const int x = DisplayWidth(own, DefaultScreen(own)) - 500;
    const DrawnDialog drawn;
    const Window dialog = picture_window(draw(drawn), drawn.width, drawn.height, x, 150);
    const WindowView view = view_window(dialog);
    ASSERT_EQ(view.state, WindowView::State::shown);
    EXPECT_EQ(view.screen.width, DisplayWidth(own, DefaultScreen(own)));
    if (true_colour()) {
        EXPECT_TRUE(alike(view.pixels, draw(drawn)));
        EXPECT_EQ(aimed(aim_roll(dialog, *decode_roll(53))), std::to_string(x + 355) + " 259");
    }
    XDestroyWindow(own, dialog);
    XSync(own, False);
}

TEST_F(DesktopX11, MovesAndPressesThePointerThroughXtest) {
    if (DefaultScreen(own) != 0) {
        GTEST_SKIP() << "Xvfb keeps the pointer on its first screen";
    }
    const Window witness =
        XCreateSimpleWindow(own, DefaultRootWindow(own), 0, 0, 400, 300, 0, 0, 0);
    XSelectInput(own, witness, ButtonPressMask | ButtonReleaseMask);
    XMapRaised(own, witness);
    XSync(own, False);
    ASSERT_TRUE(move_pointer({123, 45}));
    const ScreenPoint at = pointer_position();
    EXPECT_EQ(at.x, 123);
    EXPECT_EQ(at.y, 45);
    left_button_down();
    left_button_up();
    XEvent press, release;
    XWindowEvent(own, witness, ButtonPressMask, &press);
    XWindowEvent(own, witness, ButtonReleaseMask, &release);
    EXPECT_EQ(press.xbutton.button, 1u);
    EXPECT_EQ(press.xbutton.x, 123);
    EXPECT_EQ(press.xbutton.y, 45);
    EXPECT_EQ(release.xbutton.button, 1u);
    XDestroyWindow(own, witness);
    XSync(own, False);
}
