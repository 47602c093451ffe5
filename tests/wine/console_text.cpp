// Reads what the consoles of running programs show, as the user sees it, for end-to-end tests
// under Wine's console. For each process named EXE it writes to OUT:
//   process PID
//   ROW...        every row of the console's screen buffer down to the last that isn't blank,
//                 trailing blanks left out, in UTF-8
//   cursor X Y    where the next character would go
//   code page N   the console's output code page
//
//   console_text EXE OUT
// Ends with status 1 when no process of that name has a console to read.
#include <windows.h>

#include <tlhelp32.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::vector<DWORD> processes_named(const char *name) {
    std::vector<DWORD> found;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) {
        return found;
    }
    PROCESSENTRY32 entry = {};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32First(snapshot, &entry); more;
         more = Process32Next(snapshot, &entry)) {
        if (lstrcmpiA(entry.szExeFile, name) == 0) {
            found.push_back(entry.th32ProcessID);
        }
    }
    CloseHandle(snapshot);
    return found;
}

// The console's rows, and where its cursor is; false when it can't be read.
bool read_console(DWORD process, std::FILE *out) {
    FreeConsole();
    if (!AttachConsole(process)) {
        return false;
    }
    HANDLE screen =
        CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (screen == INVALID_HANDLE_VALUE || !GetConsoleScreenBufferInfo(screen, &info)) {
        return false;
    }
    // Read as the wide characters the console holds, written out as UTF-8: whatever the code
    // pages, a name shows as it is.
    std::vector<std::string> rows;
    std::wstring row(static_cast<std::size_t>(info.dwSize.X), L' ');
    for (SHORT y = 0; y < info.dwSize.Y; ++y) {
        DWORD count = 0;
        ReadConsoleOutputCharacterW(screen, row.data(), static_cast<DWORD>(row.size()), COORD{0, y},
                                    &count);
        const int length = static_cast<int>(row.find_last_not_of(L' ') + 1);
        std::string text(static_cast<std::size_t>(4 * length), '\0');
        text.resize(static_cast<std::size_t>(
            WideCharToMultiByte(CP_UTF8, 0, row.data(), length, text.data(),
                                static_cast<int>(text.size()), nullptr, nullptr)));
        rows.push_back(text);
    }
    CloseHandle(screen);
    while (!rows.empty() && rows.back().empty()) {
        rows.pop_back();
    }
    std::fprintf(out, "process %lu\n", process);
    for (const std::string &text : rows) {
        std::fprintf(out, "%s\n", text.c_str());
    }
    std::fprintf(out, "cursor %d %d\n", info.dwCursorPosition.X, info.dwCursorPosition.Y);
    std::fprintf(out, "code page %u\n", GetConsoleOutputCP());
    return true;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: console_text EXE OUT\n");
        return 2;
    }
    std::FILE *out = std::fopen(argv[2], "wb");
    if (out == nullptr) {
        return 1;
    }
    bool any = false;
    for (DWORD process : processes_named(argv[1])) {
        any = read_console(process, out) || any;
    }
    std::fclose(out);
    return any ? 0 : 1;
}
