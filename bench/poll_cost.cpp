// What a window lookup costs, ours and the xdotool peer's, with DECOYS other top-level windows on
// the display (plus three unmapped ones that carry the dialog's title), over SECONDS seconds of
// idling as the tool idles: a wait for the window system's news (a second at the most), then a
// lookup, against one `xdotool search` a second. CPU by the kernel's own accounting of each
// thread and child (the scheduler's nanoseconds, not ticks).
//   poll_cost DECOYS SECONDS
// Prints: decoys, lookups, our CPU microseconds per lookup (the wait included), our CPU per
// lookup back to back, the peer's lookups, and its CPU microseconds per lookup.
#include "app/dice_dialog.h"
#include "clock.h"
#include "desktop/desktop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>
#include <variant>

extern char **environ;

namespace {

void make_window(Display *own, const std::string &title, bool map) {
    const Window window =
        XCreateSimpleWindow(own, DefaultRootWindow(own), 10, 10, 100, 100, 0, 0, 0);
    XStoreName(own, window, title.c_str());
    XChangeProperty(own, window, XInternAtom(own, "_NET_WM_NAME", False),
                    XInternAtom(own, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(title.data()),
                    static_cast<int>(title.size()));
    if (map) {
        XMapWindow(own, window);
    }
}

// One run of the peer's lookup: a new xdotool process. Returns wall and CPU seconds.
void peer_lookup(double &wall, double &cpu) {
    char *argv[] = {const_cast<char *>("xdotool"),
                    const_cast<char *>("search"),
                    const_cast<char *>("--onlyvisible"),
                    const_cast<char *>("--name"),
                    const_cast<char *>("^GNU Backgammon - Dice$"),
                    nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const double start = wall_seconds();
    pid_t child;
    if (posix_spawnp(&child, "xdotool", &actions, nullptr, argv, environ) != 0) {
        std::fprintf(stderr, "poll_cost: no xdotool\n");
        std::exit(1);
    }
    int status;
    rusage usage;
    wait4(child, &status, 0, &usage);
    wall += wall_seconds() - start;
    cpu += usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
           usage.ru_stime.tv_usec / 1e6;
    posix_spawn_file_actions_destroy(&actions);
}

} // namespace

// CPU seconds the calling thread has used.
double thread_cpu_seconds() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: poll_cost DECOYS SECONDS\n");
        return 2;
    }
    const int decoys = std::atoi(argv[1]);
    const double seconds = std::atof(argv[2]);
    Display *own = XOpenDisplay(nullptr);
    if (own == nullptr || open_desktop() != nullptr) {
        std::fprintf(stderr, "poll_cost: no display\n");
        return 1;
    }
    for (int i = 0; i < decoys; ++i) {
        make_window(own, "Decoy window " + std::to_string(i), true);
    }
    for (int i = 0; i < 3; ++i) {
        make_window(own, DICE_DIALOG_TITLE, false);
    }
    XSync(own, False);
    // A window manager, if one runs, takes the new windows into frames meanwhile; their news
    // is taken in before the measuring starts.
    std::this_thread::sleep_for(std::chrono::milliseconds(200 + 3 * decoys));
    wait_for_news(100);
    DialogLookup lookup;
    find_dice_dialog(lookup, 0);

    // Ours, idling beside the peer, in a thread of its own.
    int lookups = 0;
    double idle_cpu = 0;
    bool found = false;
    std::thread ours([&] {
        const double start = wall_seconds();
        const double cpu_start = thread_cpu_seconds();
        while (wall_seconds() - start < seconds) {
            wait_for_news(1000);
            found = find_dice_dialog(lookup, 0).window.has_value() || found;
            ++lookups;
        }
        idle_cpu = thread_cpu_seconds() - cpu_start;
    });
    int peer_lookups = 0;
    double peer_wall = 0;
    double peer_cpu = 0;
    const double start = wall_seconds();
    while (wall_seconds() - start < seconds) {
        const double before = wall_seconds();
        peer_lookup(peer_wall, peer_cpu);
        ++peer_lookups;
        std::this_thread::sleep_for(
            std::chrono::duration<double>(std::max(0.0, 1.0 - (wall_seconds() - before))));
    }
    ours.join();
    if (found) {
        std::fprintf(stderr, "poll_cost: found a dialog among decoys\n");
        return 1;
    }
    // Back to back: the lookup alone.
    const int rounds = 10000;
    const double cpu_start = thread_cpu_seconds();
    for (int i = 0; i < rounds; ++i) {
        find_dice_dialog(lookup, 0);
    }
    const double back_to_back = (thread_cpu_seconds() - cpu_start) / rounds;
    std::printf("%d %d %.1f %.2f %d %.1f\n", decoys, lookups, idle_cpu / lookups * 1e6,
                back_to_back * 1e6, peer_lookups, peer_cpu / peer_lookups * 1e6);
    return 0;
}
