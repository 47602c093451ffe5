#include "fake_platform.h"

#include "feeder/console.h"

FakeDesktop fake;

namespace {
void record(const std::string &call) {
    fake.calls.push_back(call);
}
std::string text(ScreenPoint p) {
    return std::to_string(p.x) + " " + std::to_string(p.y);
}
} // namespace

const char *open_desktop() {
    record("open_desktop");
    return nullptr;
}

std::optional<DialogHandle> find_window(const char *title) {
    record(std::string("find_window ") + title);
    return fake.window;
}

std::optional<ClientArea> client_area(DialogHandle) {
    record("client_area");
    return fake.area;
}

std::vector<Pixel> client_pixels(DialogHandle, ClientArea) {
    record("client_pixels");
    return fake.pixels;
}

bool window_receives_click(DialogHandle, ScreenPoint point) {
    record("window_receives_click " + text(point));
    if (fake.vanishes) {
        fake.area.reset();
        return false;
    }
    return !fake.covered;
}

ScreenPoint pointer_position() {
    record("pointer_position");
    return fake.pointer;
}

void move_pointer(ScreenPoint to) {
    record("move " + text(to));
    fake.pointer = to;
}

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
