// The POSIX console against a pseudo-terminal that a child process takes as its controlling
// terminal, as a user's terminal would be.
#include "desktop/console.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// The child's exit status, or -1 when it had not ended within `limit`.
int wait_child(pid_t child, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(10ms);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool same_mode(const termios &a, const termios &b) {
    return a.c_lflag == b.c_lflag && a.c_cc[VMIN] == b.c_cc[VMIN] && a.c_cc[VTIME] == b.c_cc[VTIME];
}

// A pseudo-terminal of the test's own: its master side, and the name of the side a child takes
// as its controlling terminal.
bool open_terminal(int &master, std::string &slave_name) {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        return false;
    }
    slave_name = ptsname(master);
    return true;
}

} // namespace

TEST(WaitForKey, TakesCtrlCAsTheKeyFromTheTerminalAndRestoresItsMode) {
    int master = -1;
    std::string slave_name;
    ASSERT_TRUE(open_terminal(master, slave_name));

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        setsid();
        const int slave = open(slave_name.c_str(), O_RDWR); // now the controlling terminal
        const int null = open("/dev/null", O_RDONLY);
        dup2(null, STDIN_FILENO); // the key must not come from standard input
        termios before;
        tcgetattr(slave, &before);
        wait_for_key();
        termios after;
        tcgetattr(slave, &after);
        _exit(same_mode(before, after) ? 0 : 2);
    }

    // Once the child has switched the terminal to raw input, Ctrl+C is a key like any other.
    termios mode;
    const auto end = std::chrono::steady_clock::now() + 5s;
    do {
        std::this_thread::sleep_for(10ms);
        tcgetattr(master, &mode);
    } while ((mode.c_lflag & ICANON) != 0 && std::chrono::steady_clock::now() < end);
    EXPECT_EQ(mode.c_lflag & (ICANON | ECHO | ISIG), 0u);
    ASSERT_EQ(write(master, "\x03", 1), 1);

    EXPECT_EQ(wait_child(child, 5000ms), 0) << "0: ended, mode restored; 2: mode not restored";
    close(master);
}

TEST(WaitForKey, ReturnsAtOnceWithoutATerminal) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        setsid(); // no controlling terminal any more
        wait_for_key();
        _exit(0);
    }
    EXPECT_EQ(wait_child(child, 2000ms), 0);
}

// A background job of its terminal (a process group other than the terminal's foreground one, as
// a shell with job control makes for "dicefeeder &") has no key to wait for: it neither reads
// the terminal nor sets its mode, either of which would have the terminal stop it.
TEST(WaitForKey, ReturnsAtOnceInTheBackgroundOfItsTerminal) {
    int master = -1;
    std::string slave_name;
    ASSERT_TRUE(open_terminal(master, slave_name));

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        setsid();
        const int slave = open(slave_name.c_str(), O_RDWR); // the controlling terminal
        if (slave < 0 || !console_has_keys()) {
            _exit(3); // in the foreground, the terminal's keys are there
        }
        termios before;
        tcgetattr(slave, &before);
        const pid_t job = fork();
        if (job == 0) {
            setpgid(0, 0); // a process group of its own, not the terminal's foreground one
            const bool keys = console_has_keys();
            wait_for_key();
            _exit(keys ? 4 : 0);
        }
        const int status = wait_child(job, 2000ms);
        termios after;
        tcgetattr(slave, &after);
        _exit(status == 0 && !same_mode(before, after) ? 2 : status < 0 ? 5 : status);
    }
    EXPECT_EQ(wait_child(child, 5000ms), 0)
        << "2: the terminal's mode changed; 3: no keys in the foreground; 4: keys in the "
           "background; 5: the background job did not end (stopped or waiting)";
    close(master);
}

TEST(FullPath, JoinsARelativePathToTheWorkingDirectoryWithoutDotsOrDoubleDots) {
    char folder[4096];
    ASSERT_NE(getcwd(folder, sizeof folder), nullptr);
    const std::string here = folder;
    const std::string parent = here.substr(0, here.find_last_of('/'));
    EXPECT_EQ(full_path("dicefile.txt"), here + "/dicefile.txt");
    EXPECT_EQ(full_path("./rolls/../dicefile.txt"), here + "/dicefile.txt");
    EXPECT_EQ(full_path("../x.txt"), parent + "/x.txt");
    EXPECT_EQ(full_path("/tmp//a/./b"), "/tmp/a/b");
    EXPECT_EQ(full_path("/.."), "/");
}
