// The signals that ask the tool to end, on POSIX: caught from open_desktop on, so that the pointer
// can be put back first. Internal to the X11 desktop.
#pragma once

// Catches SIGINT, SIGTERM and SIGHUP (each unless it was ignored when the tool started, as a
// shell's background job starts with SIGINT ignored).
void catch_ending_signals();

// A descriptor that becomes readable when one of them has come, for poll(); -1 before the catch.
int ending_descriptor();
