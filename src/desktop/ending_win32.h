// The console's requests to end (Ctrl+C, Ctrl+Break, its window closed), on Windows: caught from
// open_desktop on, so that the pointer can be put back first. Internal to the Win32 desktop.
#pragma once

#include <windows.h>

// Catches them: each is then noted, the event below set, and the handler holds the console's
// ending back until the tool has ended itself (a few seconds at the most).
void catch_ending_signals();

// An event set when one of them has come, for the wait for news; nullptr before the catch.
HANDLE ending_event();
