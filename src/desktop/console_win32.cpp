// The console on Windows: the key comes from the console input device itself.
#include "desktop/console.h"

#include <windows.h>

#include <shellapi.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>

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

namespace {

// UTF-8 text as the wide text Windows' own functions take, and back.
std::wstring widened(const char *text) {
    const int length = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(std::max(length, 1)), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), length);
    wide.resize(wide.size() - 1); // without its end
    return wide;
}

std::string narrowed(const wchar_t *wide, int length) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide, length, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(std::max(size, 0)), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, length, text.data(), size, nullptr, nullptr);
    return text;
}

// The console's output code page before the tool set it.
UINT code_page_before = 0;

void put_code_page_back() {
    SetConsoleOutputCP(code_page_before);
}

} // namespace

std::string full_path(const char *path) {
    const std::wstring wide = widened(path);
    const DWORD length = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    std::wstring full(length, L'\0');
    const DWORD written = GetFullPathNameW(wide.c_str(), length, full.data(), nullptr);
    return length == 0 || written == 0 || written >= length
               ? std::string(path)
               : narrowed(full.c_str(), static_cast<int>(written));
}

std::vector<std::string> command_line_arguments(int argc, char **argv) {
    int count = 0;
    LPWSTR *wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    // Split as the C library split main's: should the two ever count them differently, main's.
    if (wide != nullptr && count == argc) {
        for (int i = 0; i < count; ++i) {
            arguments.push_back(narrowed(wide[i], lstrlenW(wide[i])));
        }
    } else {
        arguments.assign(argv, argv + argc);
    }
    LocalFree(wide);
    return arguments;
}

// The output streams that are the console are written as the bytes they are (binary mode), which
// the console reads as UTF-8: in text mode Wine's C library hands the console each byte as a
// character of its own ("Å" and a control character for "Ł"). The console ends a line at a line
// end alone, as it does at a CR LF. Buffered as they are when they are a file or a pipe (the tool
// flushes what it says as it says it): unbuffered, each byte would go to the console on its own,
// and a character of several bytes would reach it in pieces, which it can't join.
constexpr std::size_t CONSOLE_BUFFER = 64 * 1024;

void use_utf8_console() {
    code_page_before = GetConsoleOutputCP();
    if (code_page_before != 0 && code_page_before != CP_UTF8 && SetConsoleOutputCP(CP_UTF8)) {
        std::atexit(put_code_page_back);
    }
    for (std::FILE *stream : {stdout, stderr}) {
        DWORD mode = 0;
        if (GetConsoleMode(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream))), &mode)) {
            std::fflush(stream);
            _setmode(_fileno(stream), _O_BINARY);
            std::setvbuf(stream, nullptr, _IOFBF, CONSOLE_BUFFER);
        }
    }
}

std::FILE *open_file(const char *path) {
    return _wfopen(widened(path).c_str(), L"r");
}

// The C library's struct stat holds a size of 32 bits: a larger one is given as the most it can.
bool file_status(const char *path, struct stat &status) {
    struct _stat64 wide_status;
    if (_wstat64(widened(path).c_str(), &wide_status) != 0) {
        return false;
    }
    status = {};
    status.st_mode = wide_status.st_mode;
    status.st_size = static_cast<_off_t>(
        std::min<long long>(wide_status.st_size, std::numeric_limits<_off_t>::max()));
    return true;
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
