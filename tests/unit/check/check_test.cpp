#include "check/check.h"

#include "written.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <utility>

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

// What --check writes for a file named "F" holding `bytes`, and its status.
std::pair<std::string, int> check(std::string_view bytes,
                                  CheckDetail detail = CheckDetail::findings) {
    std::FILE *out = std::tmpfile();
    const int status = check_dice_text("F", bytes, detail, out);
    return {written(out), status};
}

constexpr char SKIPPED[] = ": each is skipped, and every roll after it goes to the other player\n";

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
        // Each number's offset is where its digits stand in the bytes.
        for (const NumberAt &n : read_dice_text(bytes).numbers) {
            EXPECT_EQ(std::string_view(bytes).substr(n.offset, n.digits.size()), n.digits);
        }
    }
}

// A file as players write one, with the usual mistakes: the lines that point at them, and
// nothing about the numbers that are right but the opening roll.
TEST(CheckDiceText, PointsAtTheMistakesOfAFile) {
    const char file[] = "42 61\n"
                        "4 4 31\n"
                        "5-3 6-1\n"
                        "71 3e 52\n"
                        "64 22\n";
    EXPECT_EQ(check(file),
              (std::pair<std::string, int>{
                  "F:1:1: 42: the opening roll: player 0 rolls 4, player 1 rolls 2: player 0 "
                  "starts with 4-2\n"
                  "F:2:1: 4 4: read as 4 and 4, neither a roll: write 44\n"
                  "F:3:1: 5-3: read as 5 and 3, neither a roll: write 53\n"
                  "F:3:5: 6-1: read as 6 and 1, neither a roll: write 61\n"
                  "F:4:1: 71: not a roll: a die is 1 to 6\n"
                  "F:4:4: 3: not a roll: a lone digit\n"
                  "F:4:5: \"e\" against a digit: a typo?\n" +
                      std::string("F: 14 numbers: 6 rolls, 8 not a roll") + SKIPPED,
                  1}));

    // --all: a line per number and per stray text as ever, and each fix after its numbers.
    EXPECT_EQ(check(file, CheckDetail::every_number),
              (std::pair<std::string, int>{
                  "F:1:1: 42: later 42; opening: player 0 4, player 1 2: player 0 starts\n"
                  "F:1:4: 61: later 61; opening: player 0 6, player 1 1: player 0 starts\n"
                  "F:2:1: 4: not a roll (a lone digit)\n"
                  "F:2:3: 4: not a roll (a lone digit)\n"
                  "F:2:1: 4 4: write 44\n"
                  "F:2:5: 31: later 31; opening: player 0 3, player 1 1: player 0 starts\n"
                  "F:3:1: 5: not a roll (a lone digit)\n"
                  "F:3:2: \"-\" against a digit: a typo?\n"
                  "F:3:3: 3: not a roll (a lone digit)\n"
                  "F:3:1: 5-3: write 53\n"
                  "F:3:5: 6: not a roll (a lone digit)\n"
                  "F:3:6: \"-\" against a digit: a typo?\n"
                  "F:3:7: 1: not a roll (a lone digit)\n"
                  "F:3:5: 6-1: write 61\n"
                  "F:4:1: 71: not a roll (a die is 1 to 6)\n"
                  "F:4:4: 3: not a roll (a lone digit)\n"
                  "F:4:5: \"e\" against a digit: a typo?\n"
                  "F:4:7: 52: later 52; opening: player 0 5, player 1 2: player 0 starts\n"
                  "F:5:1: 64: later 64; opening: player 0 6, player 1 4: player 0 starts\n"
                  "F:5:4: 22: later 22; opening: player 0 2, player 1 2: a tie, rolled again\n"
                  "F: 14 numbers: 6 rolls, 8 not a roll; 3 stray texts\n",
                  1}));
}

// Each mistake alone (after a good opening roll, whose line is left out here): the one line
// for it, and the totals' count of numbers that are no roll.
TEST(CheckDiceText, SaysEachMistakeOnceWithItsFix) {
    const std::pair<const char *, const char *> cases[] = {
        // Two lone digits in a row on a line, whatever separates them; not across lines.
        {"42 4 4", "F:1:4: 4 4: read as 4 and 4, neither a roll: write 44\n"},
        {"42 6,\t1", "F:1:4: 6, 1: read as 6 and 1, neither a roll: write 61\n"},
        {"42 4\n4", "F:1:4: 4: not a roll: a lone digit\n"
                    "F:2:1: 4: not a roll: a lone digit\n"},
        {"42 4 4 4", "F:1:4: 4 4: read as 4 and 4, neither a roll: write 44\n"
                     "F:1:8: 4: not a roll: a lone digit\n"},
        // A roll written as players do.
        {"42 5-3", "F:1:4: 5-3: read as 5 and 3, neither a roll: write 53\n"},
        {"42 5/3", "F:1:4: 5/3: read as 5 and 3, neither a roll: write 53\n"},
        {"42 5x3", "F:1:4: 5x3: read as 5 and 3, neither a roll: write 53\n"},
        {"42 5X3", "F:1:4: 5X3: read as 5 and 3, neither a roll: write 53\n"},
        {"42 5:3", "F:1:4: 5:3: read as 5 and 3, neither a roll: write 53\n"},
        {"42 5 - 3", "F:1:4: 5 - 3: read as 5 and 3, neither a roll: write 53\n"},
        {"42 5\xE2\x80\x93"
         "3",
         "F:1:4: 5\xE2\x80\x93"
         "3: read as 5 and 3, neither a roll: write 53\n"}, // an en dash
        // A separator binds closer than a blank.
        {"42 3 5-3", "F:1:4: 3: not a roll: a lone digit\n"
                     "F:1:6: 5-3: read as 5 and 3, neither a roll: write 53\n"},
        // Dice outside 1 to 6, alone or in a pair: no fix to suggest.
        {"42 71", "F:1:4: 71: not a roll: a die is 1 to 6\n"},
        {"42 07", "F:1:4: 07: not a roll: a die is 1 to 6\n"},
        {"42 4-7", "F:1:4: 4-7: read as 4 and 7, neither a roll: a die is 1 to 6\n"},
        {"42 0 4", "F:1:4: 0 4: read as 0 and 4, neither a roll: a die is 1 to 6\n"},
        // More than two digits: rolls run together are split where every digit is a die.
        {"42 531", "F:1:4: 531: not a roll: more than two digits\n"},
        {"42 5361", "F:1:4: 5361: not a roll: more than two digits: write 53 61\n"},
        {"42 5371", "F:1:4: 5371: not a roll: more than two digits\n"},
        {"42 99999999999", "F:1:4: 99999999999: not a roll: more than two digits\n"},
        // A lone digit, and stray text not part of a roll.
        {"42 3e", "F:1:4: 3: not a roll: a lone digit\n"
                  "F:1:5: \"e\" against a digit: a typo?\n"},
        {"42 5-3-1", "F:1:4: 5-3: read as 5 and 3, neither a roll: write 53\n"
                     "F:1:7: \"-\" against a digit: a typo?\n"
                     "F:1:8: 1: not a roll: a lone digit\n"},
    };
    for (const auto &[bytes, lines] : cases) {
        const auto [text, status] = check(bytes);
        const std::string opening = "F:1:1: 42: the opening roll: player 0 rolls 4, player 1 "
                                    "rolls 2: player 0 starts with 4-2\n";
        ASSERT_EQ(text.substr(0, opening.size()), opening) << bytes;
        const std::size_t totals = text.rfind("F: ");
        EXPECT_EQ(text.substr(opening.size(), totals - opening.size()), lines) << bytes;
        EXPECT_NE(text.find(SKIPPED, totals), std::string::npos) << bytes;
        EXPECT_EQ(status, 1) << bytes;
    }
}

// The opening roll: the first number that is a roll, player 0's die first, and after a tie the
// next roll again.
TEST(CheckDiceText, MarksTheOpeningRoll) {
    EXPECT_EQ(check("24 35 61\n"),
              (std::pair<std::string, int>{"F:1:1: 24: the opening roll: player 0 rolls 2, "
                                           "player 1 rolls 4: player 1 starts with 4-2\n"
                                           "F: 3 numbers: 3 rolls, 0 not a roll\n",
                                           0}));
    EXPECT_EQ(check("33 11 51 42"),
              (std::pair<std::string, int>{
                  "F:1:1: 33: the opening roll: player 0 rolls 3, player 1 rolls 3: a tie, "
                  "rolled again with the next number\n"
                  "F:1:4: 11: the opening roll again: player 0 rolls 1, player 1 rolls 1: a "
                  "tie, rolled again with the next number\n"
                  "F:1:7: 51: the opening roll again: player 0 rolls 5, player 1 rolls 1: "
                  "player 0 starts with 5-1\n"
                  "F: 4 numbers: 4 rolls, 0 not a roll\n",
                  0}));
    // The feeder skips a number that is no roll: the opening dialog takes the first roll.
    EXPECT_EQ(check("4 4 31 62"),
              (std::pair<std::string, int>{
                  "F:1:1: 4 4: read as 4 and 4, neither a roll: write 44\n"
                  "F:1:5: 31: the opening roll: player 0 rolls 3, player 1 rolls 1: player 0 "
                  "starts with 3-1\n" +
                      std::string("F: 4 numbers: 2 rolls, 2 not a roll") + SKIPPED,
                  1}));
}

TEST(CheckDiceText, StrayTextAloneIsNoFailure) {
    EXPECT_EQ(check("53 x 64\n"),
              (std::pair<std::string, int>{
                  "F:1:1: 53: the opening roll: player 0 rolls 5, player 1 rolls 3: player 0 "
                  "starts with 5-3\n"
                  "F:1:4: \"x\" between numbers: not a separator\n"
                  "F: 2 numbers: 2 rolls, 0 not a roll\n",
                  0}));
    for (const CheckDetail detail : {CheckDetail::findings, CheckDetail::every_number}) {
        EXPECT_EQ(check("none here\n", detail),
                  (std::pair<std::string, int>{"F:1:1: \"none\" between numbers: not a separator\n"
                                               "F:1:6: \"here\" between numbers: not a separator\n"
                                               "F: no numbers: No rolls in dice file\n",
                                               1}));
    }
    EXPECT_EQ(check(""),
              (std::pair<std::string, int>{"F: no numbers: No rolls in dice file\n", 1}));
}

TEST(CheckDiceText, EveryNumberAsBefore) {
    EXPECT_EQ(check("42 24\n33\n", CheckDetail::every_number),
              (std::pair<std::string, int>{
                  "F:1:1: 42: later 42; opening: player 0 4, player 1 2: player 0 starts\n"
                  "F:1:4: 24: later 42; opening: player 0 2, player 1 4: player 1 starts\n"
                  "F:2:1: 33: later 33; opening: player 0 3, player 1 3: a tie, rolled again\n"
                  "F: 3 numbers: 3 rolls, 0 not a roll; 0 stray texts\n",
                  0}));
    EXPECT_EQ(check("4 4 70 123 3e\n61 - 5x2\n5361", CheckDetail::every_number),
              (std::pair<std::string, int>{
                  "F:1:1: 4: not a roll (a lone digit)\n"
                  "F:1:3: 4: not a roll (a lone digit)\n"
                  "F:1:1: 4 4: write 44\n"
                  "F:1:5: 70: not a roll (a die is 1 to 6)\n"
                  "F:1:8: 123: not a roll (more than two digits)\n"
                  "F:1:12: 3: not a roll (a lone digit)\n"
                  "F:1:13: \"e\" against a digit: a typo?\n"
                  "F:2:1: 61: later 61; opening: player 0 6, player 1 1: player 0 starts\n"
                  "F:2:4: \"-\" between numbers: not a separator\n"
                  "F:2:6: 5: not a roll (a lone digit)\n"
                  "F:2:7: \"x\" against a digit: a typo?\n"
                  "F:2:8: 2: not a roll (a lone digit)\n"
                  "F:2:6: 5x2: write 52\n"
                  "F:3:1: 5361: not a roll (more than two digits)\n"
                  "F:3:1: 5361: write 53 61\n"
                  "F: 9 numbers: 1 roll, 8 not a roll; 3 stray texts\n",
                  1}));
}

TEST(CheckDiceFile, ReadsTheFileAsTheFeederOpensIt) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("dicefeeder_check_" + std::to_string(std::random_device{}()) + ".txt");
    std::ofstream(path, std::ios::binary) << "53 6-1\r\n";
    std::FILE *out = std::tmpfile();
    EXPECT_EQ(check_dice_file(path.string().c_str(), CheckDetail::findings, out), 1);
    const std::string name = path.string();
    EXPECT_EQ(written(out),
              name + ":1:1: 53: the opening roll: player 0 rolls 5, player 1 rolls 3: player 0 " +
                  "starts with 5-3\n" + name +
                  ":1:4: 6-1: read as 6 and 1, neither a roll: write 61\n" + name +
                  ": 3 numbers: 1 roll, 2 not a roll" + SKIPPED);
    std::filesystem::remove(path);

    out = std::tmpfile();
    EXPECT_EQ(check_dice_file("no such folder/rolls.txt", CheckDetail::findings, out), 1);
    EXPECT_EQ(written(out),
              "Can't open dice file\nno such folder/rolls.txt: No such file or directory\n");
}
