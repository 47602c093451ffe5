// A signal asking the tool to end is noted, and a byte written to a pipe wakes the loop's poll():
// nothing else is safe in a handler. The loop puts the pointer back and ends as the signal would.
#include "desktop/ending_posix.h"

#include "desktop/desktop.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <csignal>

namespace {

volatile std::sig_atomic_t asked = 0;
int wake_pipe[2] = {-1, -1};

extern "C" void on_ending_signal(int number) {
    asked = number;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(wake_pipe[1], &byte, 1);
}

} // namespace

void catch_ending_signals() {
    if (wake_pipe[0] >= 0 || pipe(wake_pipe) != 0) {
        return;
    }
    for (const int end : wake_pipe) {
        fcntl(end, F_SETFL, fcntl(end, F_GETFL) | O_NONBLOCK);
        fcntl(end, F_SETFD, FD_CLOEXEC);
    }
    for (const int number : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction was {};
        sigaction(number, nullptr, &was);
        if (was.sa_handler == SIG_IGN) {
            continue;
        }
        struct sigaction action {};
        action.sa_handler = on_ending_signal;
        sigemptyset(&action.sa_mask);
        sigaction(number, &action, nullptr);
    }
}

int ending_descriptor() {
    return wake_pipe[0];
}

int ending_asked() {
    return asked;
}

void end_as_asked(int number) {
    signal(number, SIG_DFL);
    raise(number);
    _exit(128 + number); // a signal held blocked: end with the status a shell would show
}
