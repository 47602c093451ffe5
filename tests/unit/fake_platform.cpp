#include "fake_platform.h"

#include "desktop/console.h"

#include <algorithm>
#include <cstdlib>

FakeDesktop fake;

namespace {
void record(const std::string &call) {
    fake.calls.push_back(call);
}
std::string text(ScreenPoint p) {
    return std::to_string(p.x) + " " + std::to_string(p.y);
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

std::vector<std::string> fake_presses() {
    std::vector<std::string> presses;
    for (const std::string &call : fake.calls) {
        if (call.rfind("press ", 0) == 0) {
            presses.push_back(call);
        }
    }
    return presses;
}

const char *open_desktop() {
    record("open_desktop");
    return nullptr;
}

// As a desktop finds them: the window when it is titled as asked, or is a dialog of the program
// asked for.
Link find_windows(const WindowQuery &query, std::vector<WindowFound> &found) {
    record("find_windows");
    found.clear();
    const bool titled =
        std::find(query.titles.begin(), query.titles.end(), fake.title) != query.titles.end();
    const bool programs = fake.programs && query.program == std::string("gnubg");
    if (fake.window && (titled || (programs && fake.dialog))) {
        found.push_back({*fake.window, fake.shown, fake.title, fake.programs, fake.dialog});
    }
    return fake.link;
}

Link wait_for_news(std::int32_t milliseconds) {
    record("wait_for_news " + std::to_string(milliseconds));
    return fake.link;
}

void view_window(DialogHandle, WindowView &view) {
    record("view_window");
    std::vector<Pixel> pixels = std::move(view.pixels);
    view = fake.view;
    view.pixels = std::move(pixels); // read by view_pixels alone
}

void view_pixels(DialogHandle, WindowView &view) {
    record("view_pixels");
    view.pixels = fake.view.pixels;
    view.state = fake.view.state;
}

void ask_to_draw(DialogHandle, ClientArea) {
    record("ask_to_draw");
}

ClickOutcome click_window(DialogHandle, ClientArea expected, ScreenPoint target,
                          const PointerPlan &plan, PointerAfter &after) {
    if (fake.view.state == WindowView::State::lost) {
        return ClickOutcome::lost;
    }
    if (fake.view.state == WindowView::State::gone) {
        return ClickOutcome::gone;
    }
    if (fake.moves > 0) {
        --fake.moves;
        ++fake.view.area.origin.x;
    }
    if (!(expected == fake.view.area)) {
        record("moved");
        return ClickOutcome::moved;
    }
    if (fake.outcome != ClickOutcome::pressed && fake.outcome != ClickOutcome::pressed_unsure) {
        return fake.outcome;
    }
    record("press " + text(target));
    after = {fake.pointer, fake.pointer, false};
    if (contains(plan.leave, fake.pointer) && !plan.ways_off.empty()) {
        after.at = fake.pointer = plan.ways_off.front();
        after.away = true;
    }
    return fake.outcome;
}

bool window_in_view(DialogHandle) {
    return fake.window.has_value();
}

bool put_pointer_back(ScreenPoint from, ScreenPoint to) {
    if (fake.pointer.x != from.x || fake.pointer.y != from.y) {
        return false;
    }
    record("put back " + text(to));
    fake.pointer = to;
    return true;
}

int ending_asked() {
    return fake.ending;
}

void end_as_asked(int) {
    std::abort();
}

void wait_for_key() {
    record("wait_for_key");
}
bool console_has_keys() {
    return false;
}
bool console_is_own() {
    record("console_is_own");
    return false;
}
void set_console_title(const char *title) {
    record(std::string("title ") + title);
}
std::string full_path(const char *path) {
    return std::string("/full/") + path;
}
// The files are real ones: the dice file's tests write them.
std::vector<std::string> command_line_arguments(int argc, char **argv) {
    return {argv, argv + argc};
}
void use_utf8_console() {}
std::FILE *open_file(const char *path) {
    return std::fopen(path, "r");
}
bool file_status(const char *path, struct stat &status) {
    return stat(path, &status) == 0;
}
