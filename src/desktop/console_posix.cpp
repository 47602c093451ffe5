// The console on Linux and other POSIX systems: the key comes from the controlling terminal.
#include "desktop/console.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The controlling terminal, opened for reading, when this process may read it: when it is in the
// terminal's foreground process group. A job in the background that touched the terminal's mode
// or read from it would be stopped by the terminal (SIGTTOU, SIGTTIN) and wait there for ever;
// it has no key to wait for. -1 when there is no terminal or it is another job's.
int foreground_terminal() {
    const int tty = open("/dev/tty", O_RDONLY | O_NOCTTY);
    if (tty >= 0 && tcgetpgrp(tty) != getpgrp()) {
        close(tty);
        return -1;
    }
    return tty;
}

} // namespace

void wait_for_key() {
    const int tty = foreground_terminal();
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
    const int tty = foreground_terminal();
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

std::string full_path(const char *path) {
    std::string joined = path;
    if (joined.empty() || joined[0] != '/') {
        char folder[PATH_MAX];
        if (getcwd(folder, sizeof folder) == nullptr) {
            return path;
        }
        joined = std::string(folder) + "/" + joined;
    }
    // Its parts, without "." and with ".." taking the part before away.
    std::vector<std::string> parts;
    for (std::size_t at = 0; at < joined.size();) {
        const std::size_t end = std::min(joined.find('/', at), joined.size());
        const std::string part = joined.substr(at, end - at);
        if (part == "..") {
            if (!parts.empty()) {
                parts.pop_back();
            }
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        at = end + 1;
    }
    std::string full;
    for (const std::string &part : parts) {
        full += "/" + part;
    }
    return full.empty() ? "/" : full;
}

std::vector<std::string> command_line_arguments(int argc, char **argv) {
    return {argv, argv + argc};
}

void use_utf8_console() {}

std::FILE *open_file(const char *path) {
    return std::fopen(path, "r");
}

bool file_status(const char *path, struct stat &status) {
    return stat(path, &status) == 0;
}
