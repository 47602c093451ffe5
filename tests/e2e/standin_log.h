// The stand-ins' logs: one line per event, stamped with a clock they share.
#pragma once

#include <chrono>
#include <cstdio>
#include <string>

// This process's steady clock, in milliseconds: the stand-ins' lines stamped by it compare.
inline std::string local_ms() {
    return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::steady_clock::now().time_since_epoch())
                              .count());
}

// `line` and its line end, into `log` and out to the file at once, so that nothing is lost when
// the stand-in is killed.
inline void write_log_line(std::FILE *log, const std::string &line) {
    std::fprintf(log, "%s\n", line.c_str());
    std::fflush(log);
}
