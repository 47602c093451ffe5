// The dice file: opened once, read one number per request, in a cycle without end.
#pragma once

#include "core/text.h"

#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <variant>

inline constexpr char DICE_FILE_NAME[] = "dicefile.txt";

// The largest dice file or match record the tool opens: 64 MiB, thousands of times the longest
// match ever played. Below it every count of a file's bytes, numbers, lines and columns fits 32
// bits.
inline constexpr std::int64_t MAX_FILE_BYTES = std::int64_t{64} << 20;
// Why a larger one is not opened, in the place of the system's words.
inline constexpr char TOO_LARGE[] = "Larger than 64 MiB: too large for a dice file or match record";

struct DiceSource {
    std::FILE *stream;
    // Whether the last number read came from the file's start again, after its end was met.
    bool started_over = false;
    // Where the last number read stands among the file's numbers: 1 for its first.
    std::int32_t place = 0;
};

// Why the dice file can't be opened, in the system's words ("No such file or directory", "Is a
// directory").
struct OpenFailure {
    std::string reason;
};

// Opens the dice file (DICE_FILE_NAME in the working directory unless another is named) for
// reading. Only a regular file of MAX_FILE_BYTES at the most can be: a folder, a pipe or a device
// can't, and opening one neither blocks nor reads from it.
std::variant<DiceSource, OpenFailure> open_dice_source(const char *path = DICE_FILE_NAME);

// `value` with the decimal digit `digit` written after it, held at INT32_MAX once it would pass
// it.
constexpr std::int32_t append_digit(std::int32_t value, int digit) {
    constexpr std::int32_t most = std::numeric_limits<std::int32_t>::max();
    return value > (most - digit) / 10 ? most : value * 10 + digit;
}

// The dice file's one grammar, read a byte at a time: a number is a run of decimal digits, capped
// at INT32_MAX; anything else separates numbers. Feeding, the start-up summary and --check all
// read the file through it, and so agree on its numbers.
struct NumberScanner {
    std::int32_t value = 0; // of the number being read
    bool in_number = false; // whether the last byte taken was a digit
};

// Takes the file's next byte (0 to 255), or EOF at its end. Returns the number that this byte
// ends, the byte itself being no part of it; else nothing.
std::optional<std::int32_t> scan_byte(NumberScanner &scanner, int c);

// The next number of the file. Anything that is not a decimal digit separates numbers; once the
// end has been met the file is read again from its start. A number too long for 32 bits is
// capped at INT32_MAX. Nothing only when the whole file holds no number at all.
std::optional<std::int32_t> next_value(DiceSource &dice);

// Whether a number follows before the file's end, from where next_value stands; reads nothing
// for it (the position is kept).
bool number_ahead(DiceSource &dice);
