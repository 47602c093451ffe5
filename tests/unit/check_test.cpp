#include "feeder/check.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

// The numbers and stray text found, as "12@1:3" and "\"x\"@2:1 touching".
std::string read(std::string_view bytes) {
    const DiceText text = read_dice_text(bytes);
    std::string out;
    for (const NumberAt &n : text.numbers) {
        out += n.digits + "=" + std::to_string(n.value) + "@" + std::to_string(n.place.line) + ":" +
               std::to_string(n.place.column) + " ";
    }
    for (const StrayText &s : text.strays) {
        out += "\"" + s.text + "\"@" + std::to_string(s.place.line) + ":" +
               std::to_string(s.place.column) + (s.touches ? " touching " : " ");
    }
    return out;
}

// What check_dice_file writes for a file holding `bytes`, and its status.
std::pair<std::string, int> check(const std::string &bytes) {
    const std::string path =
        (std::filesystem::temp_directory_path() /
         ("dicefeeder_check_" + std::to_string(std::random_device{}()) + ".txt"))
            .string();
    std::ofstream(path, std::ios::binary) << bytes;
    std::FILE *out = std::tmpfile();
    const int status = check_dice_file(path.c_str(), out);
    std::string text(static_cast<std::size_t>(std::ftell(out)), '\0');
    std::rewind(out);
    text.resize(std::fread(text.data(), 1, text.size(), out));
    std::fclose(out);
    std::filesystem::remove(path);
    // The file's name as "F", for short.
    for (std::size_t at; (at = text.find(path)) != std::string::npos;) {
        text.replace(at, path.size(), "F");
    }
    return {text, status};
}

} // namespace

TEST(ReadDiceText, FindsNumbersAndStrayTextWithTheirPlaces) {
    const std::pair<const char *, const char *> cases[] = {
        {"31 64\n52", "31=31@1:1 64=64@1:4 52=52@2:1 "},
        {"31,64;52\r\n\t66", "31=31@1:1 64=64@1:4 52=52@1:7 66=66@2:2 "},
        {"\xEF\xBB\xBF"
         "31",
         "31=31@1:1 "}, // a byte-order mark is no stray text
        {"4 4", "4=4@1:1 4=4@1:3 "},
        {"3e 61", "3=3@1:1 61=61@1:4 \"e\"@1:2 touching "},
        {"31 - 64", "31=31@1:1 64=64@1:6 \"-\"@1:4 "},
        {"31 abc\n", "31=31@1:1 \"abc\"@1:4 "},
        {"\xC3\xA9"
         "53",
         "53=53@1:2 \"\xC3\xA9\"@1:1 touching "}, // é is one column
        {"99999999999", "99999999999=2147483647@1:1 "},
        {"", ""},
    };
    for (const auto &[bytes, expected] : cases) {
        EXPECT_EQ(read(bytes), expected) << bytes;
    }
}

TEST(CheckDiceFile, SaysWhatEachNumberBecomesAndWhatLooksLikeATypo) {
    const auto [good, good_status] = check("42 24\n33\n");
    EXPECT_EQ(good, "F:1:1: 42: later 42; opening: player 0 4, player 1 2: player 0 starts\n"
                    "F:1:4: 24: later 42; opening: player 0 2, player 1 4: player 1 starts\n"
                    "F:2:1: 33: later 33; opening: player 0 3, player 1 3: a tie, rolled again\n"
                    "F: 3 numbers: 3 rolls, 0 not a roll; 0 stray texts\n");
    EXPECT_EQ(good_status, 0);

    const auto [bad, bad_status] = check("4 4 70 123 3e\n61 - 5x2\n");
    EXPECT_EQ(bad, "F:1:1: 4: not a roll (a lone digit)\n"
                   "F:1:3: 4: not a roll (a lone digit)\n"
                   "F:1:5: 70: not a roll (a die is 1 to 6)\n"
                   "F:1:8: 123: not a roll (more than two digits)\n"
                   "F:1:12: 3: not a roll (a lone digit)\n"
                   "F:1:13: \"e\" against a digit: a typo?\n"
                   "F:2:1: 61: later 61; opening: player 0 6, player 1 1: player 0 starts\n"
                   "F:2:4: \"-\" between numbers: not a separator\n"
                   "F:2:6: 5: not a roll (a lone digit)\n"
                   "F:2:7: \"x\" against a digit: a typo?\n"
                   "F:2:8: 2: not a roll (a lone digit)\n"
                   "F: 8 numbers: 1 roll, 7 not a roll; 3 stray texts\n");
    EXPECT_EQ(bad_status, 1);

    // A stray text alone is no reason to fail: every number is a roll.
    EXPECT_EQ(check("53 x 64").second, 0);
    EXPECT_EQ(check("none here\n"),
              (std::pair<std::string, int>{"F:1:1: \"none\" between numbers: not a separator\n"
                                           "F:1:6: \"here\" between numbers: not a separator\n"
                                           "F: no numbers: No rolls in dice file\n",
                                           1}));
}

TEST(CheckDiceFile, SaysWhyAFileCantBeOpened) {
    std::FILE *out = std::tmpfile();
    EXPECT_EQ(check_dice_file("no such folder/rolls.txt", out), 1);
    std::string text(static_cast<std::size_t>(std::ftell(out)), '\0');
    std::rewind(out);
    text.resize(std::fread(text.data(), 1, text.size(), out));
    std::fclose(out);
    EXPECT_EQ(text, "Can't open dice file\nno such folder/rolls.txt: No such file or directory\n");
}
