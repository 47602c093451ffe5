// The dry run of a dice file (--check): what is wrong or doubtful in it, where, and how to write
// it instead, without a display or a dialog; or, on request, what every number becomes.
#pragma once

#include "core/text.h"
#include "rolls/dice_source.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// One number of the file, as the feeder reads it: a run of digits, capped at INT32_MAX.
struct NumberAt {
    std::int32_t value;
    std::string digits; // as written
    TextPlace place;
    std::size_t offset; // of its first digit, in bytes from the file's start
};

// Characters between numbers that are not blanks, tabs, line ends, commas or semicolons (a
// byte-order mark at the very start is none of them). `touches` says whether they stand right
// against a digit ("3e", "e3"), which makes a typo likely.
struct StrayText {
    std::string text;
    TextPlace place;
    bool touches;
};

struct DiceText {
    std::vector<NumberAt> numbers;
    std::vector<StrayText> strays;
};

// The numbers and the stray text of a dice file's bytes: the same numbers, in the same order, as
// next_value gives over one pass of the file.
DiceText read_dice_text(std::string_view bytes);

// How much --check says.
enum class CheckDetail {
    findings,    // what is wrong or doubtful, the opening roll, and the totals
    every_number // --all: a line per number and per stray text, the totals, and the fixes
};

// Writes to `out` what a dice file holding `bytes` gives, each line starting "NAME:LINE:COLUMN:"
// (or "NAME:" for the totals), in the file's order.
//
// With CheckDetail::findings, a line for each mistake, with its fix where one is clear: two lone
// digits in a row on a line, or a roll written with a separator players use ("4 4", "5-3",
// "5 / 3": "write 53"); a number with a die outside 1 to 6; more than two digits; a lone digit;
// stray text that is not part of one of these. A line marks the opening roll (the first number
// that is a roll, and the one after each tie), with each player's die and who starts. The last
// line gives the totals and, when a number is no roll, that it moves every later roll.
//
// With CheckDetail::every_number, a line per number with what it becomes as a later roll and as
// the opening roll, or why it is no roll; a line per stray text; the totals; and after the last
// number of a mistake with a clear fix, a line with that fix.
//
// Returns 0 when the bytes hold numbers and every one is a roll, else 1.
int check_dice_text(const char *name, std::string_view bytes, CheckDetail detail, std::FILE *out);

// The whole of the file at `path` (opened as the feeder opens it: a regular file only), or why
// it can't be read.
std::variant<std::string, OpenFailure> read_dice_file(const char *path);

// check_dice_text for the plain dice file at `path`, named in the lines as `path`. When the file
// can't be opened, says why, as the feeder does, and returns 1.
int check_dice_file(const char *path, CheckDetail detail, std::FILE *out);
