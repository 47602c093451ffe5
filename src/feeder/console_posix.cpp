// The console on Linux and other POSIX systems: the key comes from the controlling terminal.
#include "feeder/console.h"

#include <cerrno>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

void wait_for_key() {
    const int tty = open("/dev/tty", O_RDONLY | O_NOCTTY);
    if (tty < 0) {
        return;
    }
    termios saved;
    if (tcgetattr(tty, &saved) == 0) {
        termios raw = saved;
        raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG);
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        tcsetattr(tty, TCSANOW, &raw);
        char key = 0;
        // A read cut short by a stop and continue is not a key: read again.
        while (read(tty, &key, 1) < 0 && errno == EINTR) {
        }
        tcsetattr(tty, TCSANOW, &saved);
    }
    close(tty);
}

bool console_has_keys() {
    const int tty = open("/dev/tty", O_RDONLY | O_NOCTTY);
    if (tty < 0) {
        return false;
    }
    close(tty);
    return true;
}

bool console_is_own() {
    return false;
}

void set_console_title(const char *) {}
