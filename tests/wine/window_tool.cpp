// Lists and changes the top-level windows titled as the dice dialog, whatever the case of the
// title, for end-to-end tests under Wine.
//   window_tool list OUT       writes one line per such window, the topmost first:
//                                LEFT TOP visible|hidden normal|minimised TITLE
//   window_tool retitle X Y NEW  titles NEW the one whose window holds the screen point X Y
//   window_tool raise X Y        puts the one whose window holds X Y above all the others
//   window_tool show             shows the topmost one that is hidden or minimised, and puts it
//                                above all the others
// Ends with status 1 when no such window holds X Y (or none is out of view).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr char TITLE[] = "GNU Backgammon - Dice";

BOOL CALLBACK collect(HWND window, LPARAM list_address) {
    char title[256] = "";
    GetWindowTextA(window, title, sizeof title);
    if (lstrcmpiA(title, TITLE) == 0) {
        reinterpret_cast<std::vector<HWND> *>(list_address)->push_back(window);
    }
    return TRUE;
}

// The windows titled as the dialog, whatever the case, in z-order, the topmost first.
std::vector<HWND> dialog_windows() {
    std::vector<HWND> list;
    EnumWindows(collect, reinterpret_cast<LPARAM>(&list));
    return list;
}

HWND window_at(int x, int y) {
    for (HWND window : dialog_windows()) {
        RECT frame;
        if (GetWindowRect(window, &frame) && x >= frame.left && x < frame.right && y >= frame.top &&
            y < frame.bottom) {
            return window;
        }
    }
    return nullptr;
}

} // namespace

int main(int argc, char **argv) {
    if (argc == 3 && lstrcmpA(argv[1], "list") == 0) {
        std::FILE *out = std::fopen(argv[2], "wb");
        if (out == nullptr) {
            return 1;
        }
        for (HWND window : dialog_windows()) {
            char title[256] = "";
            GetWindowTextA(window, title, sizeof title);
            RECT frame = {0, 0, 0, 0};
            GetWindowRect(window, &frame);
            std::fprintf(out, "%ld %ld %s %s %s\n", frame.left, frame.top,
                         IsWindowVisible(window) ? "visible" : "hidden",
                         IsIconic(window) ? "minimised" : "normal", title);
        }
        std::fclose(out);
        return 0;
    }
    if (argc == 2 && lstrcmpA(argv[1], "show") == 0) {
        for (HWND window : dialog_windows()) {
            if (!IsWindowVisible(window) || IsIconic(window)) {
                ShowWindow(window, IsIconic(window) ? SW_RESTORE : SW_SHOWNORMAL);
                return SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE) ? 0 : 1;
            }
        }
        return 1;
    }
    if (argc >= 4 && (lstrcmpA(argv[1], "retitle") == 0 || lstrcmpA(argv[1], "raise") == 0)) {
        HWND window = window_at(std::atoi(argv[2]), std::atoi(argv[3]));
        if (window == nullptr) {
            return 1;
        }
        if (argc == 5 && lstrcmpA(argv[1], "retitle") == 0) {
            return SetWindowTextA(window, argv[4]) ? 0 : 1;
        }
        if (argc == 4 && lstrcmpA(argv[1], "raise") == 0) {
            return SetWindowPos(window, HWND_TOP, 0, 0, 0, 0,
                                SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE)
                       ? 0
                       : 1;
        }
    }
    std::fprintf(stderr, "usage: window_tool list OUT | retitle X Y NEW | raise X Y | show\n");
    return 2;
}
