#include "fake_platform.h"

#include "feeder/console.h"

#include <cmath>

FakeDesktop fake;

namespace {
void record(const std::string &call) {
    fake.calls.push_back(call);
}
std::string text(ScreenPoint p) {
    return std::to_string(p.x) + " " + std::to_string(p.y);
}
std::int32_t scaled(std::int32_t v, double by) {
    return static_cast<std::int32_t>(std::lround(v * by));
}
} // namespace

WindowView shown_view(ScreenPoint origin, std::int32_t width, std::int32_t height,
                      std::vector<Pixel> pixels) {
    WindowView view;
    view.state = WindowView::State::shown;
    view.area = {origin, width, height};
    view.pixels = std::move(pixels);
    view.screen = {0, 0, 1600, 1200};
    return view;
}

const char *open_desktop() {
    record("open_desktop");
    return nullptr;
}

WindowSearch find_window(const char *title) {
    record(std::string("find_window ") + title);
    return {fake.link, fake.window};
}

WindowView view_window(DialogHandle) {
    record("view_window");
    return fake.view;
}

ClickTaker who_takes_click(DialogHandle, ScreenPoint point) {
    record("who_takes_click " + text(point));
    if (fake.vanishes) {
        fake.view.state = WindowView::State::gone;
        return ClickTaker::gone;
    }
    return fake.taker;
}

WindowSpace speak_window_space(DialogHandle) {
    record("speak_window_space");
    const WindowSpace previous{fake.in_window_space ? 1u : 0u};
    fake.in_window_space = true;
    return previous;
}

void leave_window_space(WindowSpace space) {
    record("leave_window_space");
    fake.in_window_space = space.previous != 0;
}

ScreenPoint pointer_position() {
    record("pointer_position");
    if (fake.in_window_space) {
        return {scaled(fake.pointer.x, 1 / fake.scale), scaled(fake.pointer.y, 1 / fake.scale)};
    }
    return fake.pointer;
}

bool move_pointer(ScreenPoint to) {
    if (fake.stuck) {
        record("move failed");
        return false;
    }
    if (fake.in_window_space) {
        to = {scaled(to.x, fake.scale), scaled(to.y, fake.scale)};
    }
    record("move " + text(to));
    fake.pointer = to;
    return true;
}

// Presses and releases, where they land on the screen.
void left_button_down() {
    record("down " + text(fake.pointer));
}
void left_button_up() {
    record("up " + text(fake.pointer));
}

void pause_seconds(int seconds) {
    record("pause " + std::to_string(seconds));
}
void wait_for_key() {
    record("wait_for_key");
}
bool console_is_own() {
    record("console_is_own");
    return false;
}
