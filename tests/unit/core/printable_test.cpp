// What of a file's text may reach the console: no control character but the tab, no byte that
// is not well-formed UTF-8; every other character as it is.
#include "core/printable.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
    const char *what;
    std::string text;
    std::string shown;
};

} // namespace

TEST(Printable, EscapesEveryControlCharacterButTheTabAndKeepsTheRest) {
    const Case cases[] = {
        {"plain text", "53 21 x", "53 21 x"},
        {"a tab", "a\tb", "a\tb"},
        {"a terminal's title set", "\x1b]0;owned\x07", "\\x1b]0;owned\\x07"},
        {"the screen cleared", "\x1b[2J\x1b[H", "\\x1b[2J\\x1b[H"},
        {"line ends and NUL", std::string("a\r\nb\0c", 6), "a\\x0d\\x0ab\\x00c"},
        {"DEL", "a\x7f", "a\\x7f"},
        {"C1 CSI in UTF-8", "\xc2\x9b\x32J", "\\u009b2J"},
        {"C1 NEL and APC", "\xc2\x85\xc2\x9f", "\\u0085\\u009f"},
        {"the first character past C1", "\xc2\xa0", "\xc2\xa0"},
        {"a lone 8-bit CSI", "\x9b\x32J", "\\x9b2J"},
        {"Polish, Chinese, Greek", "Łukasz 棋 Ωμέγα", "Łukasz 棋 Ωμέγα"},
        {"four bytes", "\xf0\x9f\x8e\xb2", "\xf0\x9f\x8e\xb2"},
        {"cut short at the end", "ab\xe6\xa3", "ab\\xe6\\xa3"},
        {"an overlong ESC", "\xc0\x9b", "\\xc0\\x9b"},
        {"an overlong three bytes", "\xe0\x80\x9b", "\\xe0\\x80\\x9b"},
        {"a surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
        {"past U+10FFFF", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
        {"Latin-1 text", "Jos\xe9", "Jos\\xe9"},
        {"empty", "", ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(printable(c.text), c.shown) << c.what;
    }
}

TEST(Printable, LeavesNoControlByteInAnyText) {
    std::string every_byte;
    for (int b = 0; b < 256; ++b) {
        every_byte += static_cast<char>(b);
        every_byte += "\xc2";
        every_byte += static_cast<char>(b);
    }
    const std::string shown = printable(every_byte);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const auto byte = static_cast<unsigned char>(shown[i]);
        EXPECT_FALSE((byte < 0x20 && byte != '\t') || byte == 0x7f) << "at " << i;
        if (byte == 0xc2 && i + 1 < shown.size()) {
            EXPECT_GE(static_cast<unsigned char>(shown[i + 1]), 0xa0) << "C1 at " << i;
        }
    }
}
