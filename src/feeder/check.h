// The dry run of a dice file: what each number becomes, and what looks like a typo, without a
// display or a dialog.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

// A place in the file: line and column, from 1; a column is a character, not a byte.
struct TextPlace {
    int line;
    int column;
};

// One number of the file, as the feeder reads it: a run of digits, capped at INT32_MAX.
struct NumberAt {
    std::int32_t value;
    std::string digits; // as written
    TextPlace place;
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

// Writes to `out` a line per number, where it stands, and what it becomes as a later roll and
// as the opening roll, or why it is no roll; a line per stray text; and a line of totals.
// Returns 0 when the file holds numbers and every one is a roll, else 1 (also when the file can't
// be opened, after saying why).
int check_dice_file(const char *path, std::FILE *out);
