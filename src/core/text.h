// The small helpers for the text of the files the program reads: places in a text, digits, the
// byte-order mark, whole files, and text fit for one line of the console.
#pragma once

#include <cstddef>
#include <cstdio>
#include <limits>
#include <string>
#include <string_view>

// A place in a text: line and column, from 1; a column is a character, not a byte.
struct TextPlace {
    int line;
    int column;
};

// Whether `a` comes before `b` in the text.
constexpr bool before(TextPlace a, TextPlace b) {
    return a.line < b.line || (a.line == b.line && a.column < b.column);
}

// A decimal digit, '0' to '9'; a byte of any other value, as char or as from getc, is none.
constexpr bool is_digit(int c) {
    return c >= '0' && c <= '9';
}

// The UTF-8 byte-order mark an editor may write at a file's start: no part of the file's text.
inline constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

// How many bytes a byte-order mark takes at the start of `bytes`: its length, or 0.
constexpr std::size_t byte_order_mark_length(std::string_view bytes) {
    return bytes.substr(0, BYTE_ORDER_MARK.size()) == BYTE_ORDER_MARK ? BYTE_ORDER_MARK.size() : 0;
}

// The plural's ending for `count` things: "" for one, "s" for any other number.
constexpr const char *plural(long long count) {
    return count == 1 ? "" : "s";
}

// An ASCII letter in lower case; any other byte as it is.
constexpr char lower_ascii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether `a` and `b` are the same text, ASCII letters in either case.
constexpr bool equal_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower_ascii(a[i]) != lower_ascii(b[i])) {
            return false;
        }
    }
    return true;
}

// A control character (a line end, a tab, DEL, ...) as a blank, any other byte as it is: text
// from a file shown on one line of the console.
constexpr char blank_if_control(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7f ? ' ' : c;
}

// Appends `stream`'s bytes from where it stands to its end, or until `bytes` holds at least
// `most`, in pieces of a few KiB; false on a read error.
bool read_stream(std::FILE *stream, std::string &bytes,
                 std::size_t most = std::numeric_limits<std::size_t>::max());
