#include "rolls/dice_source.h"

#include "check/check.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

DiceSource source_holding(const std::string &bytes) {
    std::FILE *stream = std::tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), stream);
    std::rewind(stream);
    return DiceSource{stream};
}

constexpr std::int32_t NONE = -1;

std::vector<std::int32_t> values(DiceSource dice, std::size_t count) {
    std::vector<std::int32_t> out;
    for (std::size_t i = 0; i < count; ++i) {
        out.push_back(next_value(dice).value_or(NONE));
    }
    std::fclose(dice.stream);
    return out;
}

} // namespace

// The one grammar every reader of the dice file goes through: the numbers a byte at a time give
// the same numbers, in the same order, as the feeder's requests over one pass.
TEST(ScanByte, FindsTheNumbersTheFeederReads) {
    const std::vector<std::pair<std::string, std::vector<std::int32_t>>> cases = {
        {"", {}},
        {"x; -", {}},
        {"53", {53}},
        {"\xEF\xBB\xBF"
         "53\r\n12\n",
         {53, 12}},
        {"7,70;123 0", {7, 70, 123, 0}},
        {"99999999999 21474836470 1", {2147483647, 2147483647, 1}},
        {"\xC3\xA9"
         "53x64",
         {53, 64}},
    };
    for (const auto &[bytes, expected] : cases) {
        NumberScanner scanner;
        std::vector<std::int32_t> scanned;
        for (const char c : bytes) {
            if (const std::optional<std::int32_t> value =
                    scan_byte(scanner, static_cast<unsigned char>(c))) {
                scanned.push_back(*value);
            }
        }
        if (const std::optional<std::int32_t> value = scan_byte(scanner, EOF)) {
            scanned.push_back(*value);
        }
        EXPECT_EQ(scanned, expected) << bytes;
        std::vector<std::int32_t> fed = values(source_holding(bytes), expected.size());
        EXPECT_EQ(fed, expected) << bytes;
    }
}

TEST(NextValue, ReadsNumbersInFileOrderAndCyclesWithoutRepeatingTheLast) {
    struct Case {
        const char *what;
        std::string bytes;
        std::vector<std::int32_t> expected;
    };
    const std::vector<Case> cases = {
        {"no line end after the last number", "31 64 52", {31, 64, 52, 31, 64, 52, 31}},
        {"a line end after the last number", "31\n64\n52\n", {31, 64, 52, 31, 64, 52, 31}},
        {"CRLF line ends", "31\r\n64\r\n52\r\n", {31, 64, 52, 31, 64}},
        {"tabs and blank lines", "\t31\t\n\n 64 \n\n", {31, 64, 31, 64}},
        {"a single number", "66", {66, 66, 66}},
        {"commas between numbers", "31,64,52", {31, 64, 52, 31}},
        {"letters and signs between numbers", "31 abc 64x-52+", {31, 64, 52, 31}},
        {"a byte-order mark first",
         "\xEF\xBB\xBF"
         "31 64\n",
         {31, 64, 31}},
        {"leading zeros and numbers that are not rolls", "007 0 123\n", {7, 0, 123, 7}},
        {"a number too long for 32 bits", "99999999999999999999 12", {2147483647, 12, 2147483647}},
        {"the largest 32-bit number",
         "2147483647 2147483648",
         {2147483647, 2147483647, 2147483647}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(values(source_holding(c.bytes), c.expected.size()), c.expected) << c.what;
    }
}

TEST(NextValue, ReportsNoNumberOnEveryRequestWhenTheFileHoldsNone) {
    for (const char *bytes : {"", " \n\t\r\n", "abc, def\n"}) {
        EXPECT_EQ(values(source_holding(bytes), 3), (std::vector<std::int32_t>{NONE, NONE, NONE}))
            << '"' << bytes << '"';
    }
}

namespace {

// A working directory of the test's own, left and removed at the end. ctest runs tests side
// by side, so the name carries the test's name and a random number.
class InTempDirectory : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        do {
            dir = std::filesystem::temp_directory_path() /
                  ("dicefeeder_" + name + "_" + std::to_string(std::random_device{}()));
        } while (!std::filesystem::create_directory(dir));
        std::filesystem::current_path(dir);
    }
    void TearDown() override {
        std::filesystem::current_path(before);
        std::filesystem::remove_all(dir);
    }
    static void write(const char *text, std::ios::openmode mode = std::ios::trunc) {
        std::ofstream(DICE_FILE_NAME, std::ios::binary | mode) << text;
    }

  private:
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::path dir;
};

} // namespace

namespace {

std::optional<DiceSource> opened(std::variant<DiceSource, OpenFailure> result) {
    if (const DiceSource *dice = std::get_if<DiceSource>(&result)) {
        return *dice;
    }
    return std::nullopt;
}

std::string why_not(std::variant<DiceSource, OpenFailure> result) {
    if (const DiceSource *dice = std::get_if<DiceSource>(&result)) {
        std::fclose(dice->stream);
        return "opened";
    }
    return std::get<OpenFailure>(result).reason;
}

} // namespace

TEST_F(InTempDirectory, OpenDiceSourceOpensTheFileInTheWorkingDirectoryOrTheOneNamed) {
    EXPECT_EQ(why_not(open_dice_source()), "No such file or directory");
    write("42\n");
    std::optional<DiceSource> dice = opened(open_dice_source());
    ASSERT_TRUE(dice.has_value());
    EXPECT_EQ(next_value(*dice), 42);
    std::fclose(dice->stream);

    // Or the file named.
    std::ofstream("my rolls.txt") << "53\n";
    std::optional<DiceSource> named = opened(open_dice_source("my rolls.txt"));
    ASSERT_TRUE(named.has_value());
    EXPECT_EQ(next_value(*named), 53);
    std::fclose(named->stream);
    EXPECT_EQ(why_not(open_dice_source("no such folder/rolls.txt")), "No such file or directory");
}

TEST_F(InTempDirectory, OpenDiceSourceOpensOnlyARegularFile) {
    std::filesystem::create_directory("rolls");
    EXPECT_EQ(why_not(open_dice_source("rolls")), "Is a directory");
    EXPECT_EQ(why_not(open_dice_source("rolls/")), "Is a directory");
#ifndef _WIN32
    // A pipe would block the opening until something writes to it, and can't be read again.
    ASSERT_EQ(mkfifo("pipe", 0600), 0);
    EXPECT_EQ(why_not(open_dice_source("pipe")), "Not a regular file");
    EXPECT_EQ(why_not(open_dice_source("/dev/null")), "Not a regular file");
#endif
}

TEST_F(InTempDirectory, NextValueGoesOnFromWhatTheOpenFileNowHolds) {
    write("31 64 52 41 42 43");
    std::optional<DiceSource> dice = opened(open_dice_source());
    ASSERT_TRUE(dice.has_value());
    EXPECT_EQ(next_value(*dice), 31);

    write("11 22 33 44 55 66"); // rewritten in place: same length, the position carries on
    EXPECT_EQ(next_value(*dice), 22);

    write("65 "); // shorter than the position: the end is met, the file starts over
    EXPECT_EQ(next_value(*dice), 65);
    EXPECT_EQ(next_value(*dice), 65);

    write("21", std::ios::app); // grown: read on from the position
    EXPECT_EQ(next_value(*dice), 21);

    write(""); // emptied, then filled again
    EXPECT_EQ(next_value(*dice), std::nullopt);
    write("54\n");
    EXPECT_EQ(next_value(*dice), 54);

    // Replaced by another file: the open one is still read. Windows refuses to replace a file
    // that is open; elsewhere the name now holds the new file, and the open one the old.
    std::ofstream("other.txt") << "33";
    std::error_code replaced;
    std::filesystem::rename("other.txt", DICE_FILE_NAME, replaced);
#ifndef _WIN32
    ASSERT_FALSE(replaced) << replaced.message();
#endif
    if (!replaced) {
        std::optional<DiceSource> fresh = opened(open_dice_source());
        ASSERT_TRUE(fresh.has_value());
        EXPECT_EQ(next_value(*fresh), 33);
        std::fclose(fresh->stream);
    }
    EXPECT_EQ(next_value(*dice), 54);
    std::fclose(dice->stream);
}

// A file of MAX_FILE_BYTES opens; one byte more is refused with a line that says why, by the
// feeder and by --check alike. (The files are sparse: they take no room on the disk.)
TEST_F(InTempDirectory, AFileLargerThanTheLimitIsRefused) {
    std::ofstream("largest.txt") << "53 ";
    std::filesystem::resize_file("largest.txt", MAX_FILE_BYTES);
    std::ofstream("too large.txt") << "53 ";
    std::filesystem::resize_file("too large.txt", MAX_FILE_BYTES + 1);

    std::optional<DiceSource> dice = opened(open_dice_source("largest.txt"));
    ASSERT_TRUE(dice.has_value());
    EXPECT_EQ(next_value(*dice), 53);
    std::fclose(dice->stream);
    EXPECT_EQ(why_not(open_dice_source("too large.txt")), TOO_LARGE);

    const std::variant<std::string, OpenFailure> whole = read_dice_file("largest.txt");
    ASSERT_TRUE(std::holds_alternative<std::string>(whole));
    EXPECT_EQ(std::get<std::string>(whole).size(), std::size_t{MAX_FILE_BYTES});
    const std::variant<std::string, OpenFailure> refused = read_dice_file("too large.txt");
    ASSERT_TRUE(std::holds_alternative<OpenFailure>(refused));
    EXPECT_EQ(std::get<OpenFailure>(refused).reason, TOO_LARGE);
}
