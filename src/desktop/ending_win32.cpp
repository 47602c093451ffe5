// The console's control handler runs on a thread of its own: it notes the request, wakes the
// loop, and waits for the loop to put the pointer back and end the process. Should the loop not
// end it in time, the handler lets the console's default ending follow.
#include "desktop/ending_win32.h"

#include "desktop/desktop.h"

#include <atomic>

namespace {

// How long the handler holds the ending back for the loop.
constexpr DWORD HOLD_MS = 3000;

std::atomic<int> asked{0};
HANDLE wake = nullptr;

BOOL WINAPI on_control(DWORD type) {
    asked = static_cast<int>(type) + 1; // 0 stays "none"
    SetEvent(wake);
    Sleep(HOLD_MS);
    return FALSE;
}

} // namespace

void catch_ending_signals() {
    if (wake != nullptr) {
        return;
    }
    wake = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (wake != nullptr) {
        SetConsoleCtrlHandler(on_control, TRUE);
    }
}

HANDLE ending_event() {
    return wake;
}

int ending_asked() {
    return asked;
}

void end_as_asked(int) {
    ExitProcess(CONTROL_C_EXIT); // the status the console's own ending gives
}
