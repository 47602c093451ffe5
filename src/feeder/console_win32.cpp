// The console on Windows: the key comes from the console input device itself.
#include "feeder/console.h"

#include <windows.h>

void pause_seconds(int seconds) {
    Sleep(static_cast<DWORD>(seconds) * 1000);
}

void wait_for_key() {
    HANDLE input =
        CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (input == INVALID_HANDLE_VALUE) {
        return;
    }
    DWORD saved = 0;
    if (GetConsoleMode(input, &saved)) {
        // No line input, no echo, no Ctrl+C handling: Ctrl+C comes as a key like any other.
        SetConsoleMode(input, 0);
        // Only a key pressed from now on counts, not one typed before the line was shown.
        FlushConsoleInputBuffer(input);
        // Read as input events, not characters: ReadConsoleA passes over the keys that give no
        // character (Shift, Ctrl, the arrows), and a user who presses one expects it to count.
        // The releases, the mouse, focus and size events are not key presses.
        INPUT_RECORD event;
        DWORD count = 0;
        while (ReadConsoleInputA(input, &event, 1, &count) && count == 1 &&
               !(event.EventType == KEY_EVENT && event.Event.KeyEvent.bKeyDown)) {
        }
        SetConsoleMode(input, saved);
    }
    CloseHandle(input);
}

bool console_is_own() {
    DWORD processes[2];
    return GetConsoleProcessList(processes, 2) == 1;
}
