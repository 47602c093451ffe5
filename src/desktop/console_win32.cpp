// The console on Windows: the key comes from the console input device itself.
#include "desktop/console.h"

#include <windows.h>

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

bool console_has_keys() {
    HANDLE input =
        CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (input == INVALID_HANDLE_VALUE) {
        return false;
    }
    DWORD mode = 0;
    const bool console = GetConsoleMode(input, &mode) != 0;
    CloseHandle(input);
    return console;
}

void set_console_title(const char *title) {
    SetConsoleTitleA(title);
}

std::string full_path(const char *path) {
    char full[MAX_PATH];
    const DWORD length = GetFullPathNameA(path, sizeof full, full, nullptr);
    return length == 0 || length >= sizeof full ? std::string(path) : std::string(full, length);
}

namespace {

// When the process was created, in 100 ns units; 0 when that can't be found out.
ULONGLONG created(DWORD process_id) {
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process_id);
    if (process == nullptr) {
        return 0;
    }
    FILETIME creation, exit, kernel, user;
    ULONGLONG when = 0;
    if (GetProcessTimes(process, &creation, &exit, &kernel, &user)) {
        when = (ULONGLONG{creation.dwHighDateTime} << 32) | creation.dwLowDateTime;
    }
    CloseHandle(process);
    return when;
}

// How many processes a console is looked at for, at the most.
constexpr DWORD MOST_SHARING = 64;

} // namespace

// The console is this process's own when no process attached to it is older: started from
// Explorer it is alone there, or joined later by a program that reads consoles; started from a
// command prompt, the prompt was there first. When a process's age can't be told, the console
// counts as shared.
bool console_is_own() {
    DWORD processes[MOST_SHARING];
    const DWORD count = GetConsoleProcessList(processes, MOST_SHARING);
    if (count == 0 || count > MOST_SHARING) {
        return false;
    }
    const DWORD self = GetCurrentProcessId();
    const ULONGLONG ours = created(self);
    for (DWORD i = 0; i < count; ++i) {
        if (processes[i] == self) {
            continue;
        }
        const ULONGLONG theirs = created(processes[i]);
        if (ours == 0 || theirs == 0 || theirs <= ours) {
            return false;
        }
    }
    return true;
}
