// What a roll into a maximised dice dialog costs: a 1000 x 600 window drawn as the dialog, read,
// its grid and kind found, and clicked (the guarded click, pointer moves and all), ROUNDS times.
//   grid_cost ROUNDS [XSERVER_PID]
// Prints microseconds per round: wall; this process's CPU for the read, for the search and for
// the click; and, given the X server's process id, the server's CPU.
#include "app/dice_dialog.h"
#include "clock.h"
#include "desktop/desktop.h"
#include "drawn_dialog.h"
#include "window_picture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <thread>

namespace {

// CPU seconds the process has run, from the kernel's scheduler statistics.
double process_cpu_seconds(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/schedstat");
    double ns = 0;
    stat >> ns;
    return ns / 1e9;
}

// A window that shows the picture.
Window picture_window(Display *own, const std::vector<Pixel> &pixels, int width, int height) {
    const Window window = XCreateSimpleWindow(own, DefaultRootWindow(own), 10, 10, 1, 1, 0, 0, 0);
    set_window_picture(own, window, pixels, width, height);
    XMapRaised(own, window);
    XSync(own, False);
    return window;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: grid_cost ROUNDS [XSERVER_PID]\n");
        return 2;
    }
    const int rounds = std::atoi(argv[1]);
    const int server = argc == 3 ? std::atoi(argv[2]) : 0;
    Display *own = XOpenDisplay(nullptr);
    if (own == nullptr || open_desktop() != nullptr) {
        std::fprintf(stderr, "grid_cost: no display\n");
        return 1;
    }
    // A maximised later-roll dialog: cells of 140 x 70, black dice all over.
    DrawnDialog drawn{1000, 600, 0xdcdad5, 60, 40, 140, 70, 6, 14, false};
    drawn.shade = 0;
    const Window window = picture_window(own, draw(drawn), drawn.width, drawn.height);
    // Until it is shown at its size, which a window manager still busy with other windows may
    // take a while to allow.
    WindowView view;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    const auto view_all = [&] {
        view_window(window, view);
        if (view.state == WindowView::State::shown) {
            view_pixels(window, view);
        }
    };
    for (view_all(); view.state != WindowView::State::shown || view.area.width != drawn.width ||
                     view.area.height != drawn.height || view.pixels.empty();
         view_all()) {
        if (std::chrono::steady_clock::now() > deadline) {
            std::fprintf(stderr, "grid_cost: the window was not shown at its size in 10 s\n");
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    double read_cpu = 0;
    double find_cpu = 0;
    double click_cpu = 0;
    const Roll roll = *decode_roll(53);
    const double server_start = server ? process_cpu_seconds(server) : 0;
    const double wall_start = wall_seconds();
    for (int i = 0; i < rounds; ++i) {
        const double t0 = cpu_seconds();
        view_all();
        const double t1 = cpu_seconds();
        const Picture picture{view.pixels.data(), view.area.width, view.area.height};
        const std::optional<DiceGrid> grid = find_dice_grid(picture);
        const std::optional<DialogKind> kind =
            grid ? find_dialog_kind(picture, *grid) : std::nullopt;
        const double t2 = cpu_seconds();
        if (!grid || !kind || grid->columns[0].begin != drawn.left || *kind != DialogKind::later) {
            std::fprintf(stderr, "grid_cost: the grid was not found\n");
            return 1;
        }
        const DialogShown shown{view.area, *grid, *kind, false, false};
        const Aim aim = std::get<Aim>(aim_roll(view, shown, roll));
        PointerAfter after;
        if (enter_roll(window, view, shown, aim, after) != ClickOutcome::pressed) {
            std::fprintf(stderr, "grid_cost: the click was not made\n");
            return 1;
        }
        click_cpu += cpu_seconds() - t2;
        find_cpu += t2 - t1;
        read_cpu += t1 - t0;
    }
    const double wall = wall_seconds() - wall_start;
    const double server_cpu = server ? process_cpu_seconds(server) - server_start : 0;
    std::printf("%.0f %.0f %.0f %.0f %.0f\n", wall / rounds * 1e6, read_cpu / rounds * 1e6,
                find_cpu / rounds * 1e6, click_cpu / rounds * 1e6, server_cpu / rounds * 1e6);
    return 0;
}
