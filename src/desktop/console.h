// The console seam: the key wait, whose console it is, its title, and where a named file is. One
// source file per platform implements them (console_posix.cpp, console_win32.cpp); unit tests link
// a recording fake.
#pragma once

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

// Blocks until one key is pressed at the console itself (not standard input, which may be
// redirected) and discards it. No Enter is needed and Ctrl+C counts as a key. Returns at once
// when there is no console, the read fails, or (POSIX) the process is a background job of its
// terminal, which may not read it.
void wait_for_key();

// Whether wait_for_key has a console (a terminal) to wait on: a key pressed there would be read.
// Not for a background job of its terminal.
bool console_has_keys();

// Whether the console is this process's own: on Windows, a program started from Explorer, whose
// console window goes as soon as it ends (a program that attaches to read it later does not
// make it shared; a command prompt that was there first does). Never on POSIX, where the
// terminal stays.
bool console_is_own();

// Sets the console window's title, which a user sees in the task bar: on Windows; nothing on
// POSIX, where the terminal's title is the user's own.
void set_console_title(const char *title);

// The file (or folder) `path` names, as a full path, for a person to find it: a relative path
// joined to the working directory's, "." and ".." taken out. `path` itself when the working
// directory can't be told.
std::string full_path(const char *path);

// The command line's arguments, the program's name first, as UTF-8 whatever characters they hold:
// on Windows read as the wide text the system keeps (main's own are in the ANSI code page, which
// holds few of the world's letters: a "?" in a name's place). `argc` and `argv` are main's, and
// what is given back where nothing better can be had.
std::vector<std::string> command_line_arguments(int argc, char **argv);

// Readies the console for the tool's text, which is UTF-8: on Windows the console's output code
// page is UTF-8 until the tool ends (then put back as it was). Nothing on POSIX.
void use_utf8_console();

// std::fopen(path, "r") and stat() of a file named in UTF-8: on Windows through the wide names,
// which any name can be.
std::FILE *open_file(const char *path);
bool file_status(const char *path, struct stat &status);
