#include "check/check_record.h"

#include "records/match_record.h"

#include "gnubg_records.h"
#include "written.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

namespace {

// What --check writes for a record named "F" holding `bytes`, and its status.
std::pair<std::string, int> check(std::string_view bytes,
                                  CheckDetail detail = CheckDetail::findings, bool moves = false) {
    std::FILE *out = std::tmpfile();
    const int status = check_match_record("F", bytes, detail, moves, out);
    return {written(out), status};
}

} // namespace

TEST(CheckMatchRecord, ARecordReadWholeGamesRollsAndMatchLength) {
    EXPECT_EQ(
        check(RESIGN_MAT),
        std::make_pair(std::string("Game 1: opening 21, gnubg (player 0) starts; 5 rolls after it; "
                                   "gnubg 0, root 0\n"
                                   "Game 2: opening 16, root (player 1) starts; 3 rolls after it; "
                                   "gnubg 1, root 0\n"
                                   "F: 2 games, 10 rolls, 3 point match: read whole\n"),
                       0));
    // Every roll as the feeder enters it: the opening player 0's die first (root won game 2's
    // with a 6), a later roll the larger die first.
    EXPECT_EQ(
        check(RESIGN_MAT, CheckDetail::every_number),
        std::make_pair(std::string("Game 1: opening 21, gnubg (player 0) starts; 5 rolls after it; "
                                   "gnubg 0, root 0\n"
                                   "Game 1 rolls: 21, then 41 32 65 31 32\n"
                                   "Game 2: opening 16, root (player 1) starts; 3 rolls after it; "
                                   "gnubg 1, root 0\n"
                                   "Game 2 rolls: 16, then 53 61 66\n"
                                   "F: 2 games, 10 rolls, 3 point match: read whole\n"),
                       0));
}

// With --moves, each game's plays, cube actions and result follow its lines, as the replay shows
// them; the record's text escaped as all of a file's text is.
TEST(CheckMatchRecord, MovesGameByGame) {
    EXPECT_EQ(
        check(RESIGN_MAT, CheckDetail::every_number, true),
        std::make_pair(std::string("Game 1: opening 21, gnubg (player 0) starts; 5 rolls after it; "
                                   "gnubg 0, root 0\n"
                                   "Game 1 rolls: 21, then 41 32 65 31 32\n"
                                   "In the record: gnubg 21: 13/11 6/5\n"
                                   "In the record: root 41: 24/20* 24/23\n"
                                   "In the record: gnubg 32: 25/22 13/11\n"
                                   "In the record: root 65: 20/15 15/9\n"
                                   "In the record: gnubg 31: 24/21 22/21\n"
                                   "In the record: root 32: no move\n"
                                   "In the record: gnubg wins 1 point\n"
                                   "Game 2: opening 16, root (player 1) starts; 3 rolls after it; "
                                   "gnubg 1, root 0\n"
                                   "Game 2 rolls: 16, then 53 61 66\n"
                                   "In the record: root 61: 13/7 8/7\n"
                                   "In the record: gnubg 53: 8/3 6/3\n"
                                   "In the record: root 61: 13/7 6/5\n"
                                   "In the record: gnubg 66: no move\n"
                                   "F: 2 games, 10 rolls, 3 point match: read whole\n"),
                       0));
    EXPECT_EQ(check(" Game 1\n J\xF6rg : 0              b : 0\n"
                    "  1) 31: 8/5\x1b]0;x\x07 6/5      42: 8/4 6/4\n"
                    "      Wins 1 point\n",
                    CheckDetail::findings, true),
              std::make_pair(
                  std::string("Game 1: opening 31, J\xC3\xB6rg (player 0) starts; 1 roll after it; "
                              "J\xC3\xB6rg 0, b 0\n"
                              "In the record: J\xC3\xB6rg 31: 8/5\\x1b]0;x\\x07 6/5\n"
                              "In the record: b 42: 8/4 6/4\n"
                              "In the record: J\xC3\xB6rg wins 1 point\n"
                              "F: 1 game, 2 rolls, money play: read whole\n"),
                  0));
}

TEST(CheckMatchRecord, MoneyPlayFromGnubgsSgf) {
    EXPECT_EQ(
        check(MONEY_SGF, CheckDetail::every_number),
        std::make_pair(std::string("Game 1: opening 41, gnubg (player 0) starts; 3 rolls after it; "
                                   "gnubg 0, root 0\n"
                                   "Game 1 rolls: 41, then 65 21 44\n"
                                   "Game 2: opening 63, gnubg (player 0) starts; 2 rolls after it; "
                                   "gnubg 4, root 0\n"
                                   "Game 2 rolls: 63, then 61 11\n"
                                   "Game 3: opening 35, root (player 1) starts; 4 rolls after it; "
                                   "gnubg 4, root 1\n"
                                   "Game 3 rolls: 35, then 11 33 42 32\n"
                                   "F: 3 games, 12 rolls, money play: read whole\n"),
                       0));
}

// What can't be read comes in the record's order, with its line and column, after the games that
// could be; a roll it could not read is in no game. A later roll written smaller die first is
// entered larger die first.
TEST(CheckMatchRecord, WhatCannotBeReadWithItsLineAndColumn) {
    const std::string_view bytes = " 5 point match\n"
                                   "\n"
                                   " Game 1\n"
                                   " alice : 0                      bob : 0\n"
                                   "  1) 31: 8/5 6/5                 42: 8/4 6/4\n"
                                   "  2) 62: 24/18 13/11             72: 13/6 13/11\n"
                                   "  3) 35: 8/3 6/3                 64: 24/18 13/9\n"
                                   " Game 3\n"
                                   " alice : 1                      bob : 0\n"
                                   "  1)                             52: 13/8 13/11\n";
    EXPECT_EQ(check(bytes, CheckDetail::every_number),
              std::make_pair(
                  std::string("Game 1: opening 31, alice (player 0) starts; 4 rolls after it; "
                              "alice 0, bob 0\n"
                              "Game 1 rolls: 31, then 42 62 53 64\n"
                              "Game 3: opening 25, bob (player 1) starts; 0 rolls after it; "
                              "alice 1, bob 0\n"
                              "Game 3 rolls: 25\n"
                              "F:3:2: game 1 has no result, yet another game follows it\n"
                              "F:6:34: game 1, row 2: \"72\": a die is 1 to 6\n"
                              "F:8:2: game 3 follows game 1: a game is missing or out of place\n"
                              "F: 2 games, 6 rolls, 5 point match: 3 problems: can't be replayed\n"
                              "F: a record is replayed only when read whole: fix each line named "
                              "above (its game and "
                              "row say where), or export the match again, and check it again\n"),
                  1));
}

TEST(CheckMatchRecord, NothingToReplayIsAFailure) {
    const std::pair<std::string_view, std::string> cases[] = {
        // Saved while the program waited for the first opening roll.
        {"(;FF[4]GM[6]PW[a]PB[b]MI[length:3])",
         "F: 0 games, 0 rolls, 3 point match: no game has begun in it: nothing to replay\n"},
        {"31 64\n52\n", "F:1:1: neither a match record (.mat) nor a GNU Backgammon record (SGF)\n"},
        {" Game 1\n a : 0     b : 0\n  1) 33: 8/5(2) 6/3(2)     42: 8/4 6/4\n",
         "F:3:6: game 1, row 1: an opening roll can't be a double (a tie is rolled again and not "
         "recorded)\n"
         "F: 0 games, 0 rolls, money play: 1 problem: can't be replayed\n"
         "F: a record is replayed only when read whole: fix each line named above (its game and "
         "row say where), or export the match again, and check it again\n"},
    };
    for (const auto &[bytes, lines] : cases) {
        EXPECT_EQ(check(bytes), std::make_pair(lines, 1)) << bytes;
    }
}

// A record that can't be replayed whole ends with what the player can do: fix the lines, or start
// after the last of them.
TEST(CheckMatchRecord, EndsWithWhatThePlayerCanDo) {
    const std::string_view bytes = " Game 1\n a : 0                  b : 0\n"
                                   "  1) 31: 8/5 6/5          Forfeits\n"
                                   "      Wins 1 point\n"
                                   " Game 2\n a : 1                  b : 0\n"
                                   "  1) 42: 8/4 6/4          53: 8/3 6/3\n";
    EXPECT_EQ(
        check(bytes),
        std::make_pair(
            std::string("Game 1: opening 31, a (player 0) starts; 0 rolls after it; a 0, b 0\n"
                        "Game 2: opening 42, a (player 0) starts; 1 roll after it; a 1, b 0\n"
                        "F:3:27: game 1, row 1: \"Forfeits\": not a roll, a cube action or a "
                        "result this reader knows\n"
                        "F: 2 games, 3 rolls, money play: 1 problem: can't be replayed\n"
                        "F: a record is replayed only when read whole: fix each line named above "
                        "(its game and row say where), or export the match again, and check it "
                        "again; or replay only the games after the last of them, from game 2: "
                        "--game 2\n"),
            1));
}

// A name is shown on one line, whatever the record holds: an SGF value may hold a line end.
TEST(CheckMatchRecord, NamesOnOneLine) {
    EXPECT_EQ(check("(;GM[6]PW[al\nice]PB[]RE[W+1];W[31];B[42])"),
              std::make_pair(std::string("Game 1: opening 31, al ice (player 0) starts; 1 roll "
                                         "after it; al ice 0, \"\" 0\n"
                                         "F: 1 game, 2 rolls, money play: read whole\n"),
                             0));
}

namespace {

std::string dialect(const std::string &name) {
    std::ifstream in(std::string(RECORD_DIALECTS) + "/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

} // namespace

// Feeding and --check decide alike, from the same bytes: each producer's record is a record to
// both, replayed by the one exactly when the other reads it whole; a record that can't be placed
// is refused as a record, never taken for dice.
TEST(CheckMatchRecord, DecidesAsFeedingDoes) {
    const char *const names[] = {"fibs_snowie.mat",
                                 "galaxy_empty_name.mat",
                                 "galaxy_resignation.mat",
                                 "gnubg_export.mat",
                                 "studio_no_roll.mat",
                                 "studio_result_rows.mat",
                                 "transcription_blank_row.mat",
                                 "transcription_jbs.mat"};
    for (const char *name : names) {
        const std::string bytes = dialect(name);
        ASSERT_TRUE(read_as_record(bytes)) << name;
        const MatchRecord record = read_match_record(bytes);
        const bool replayed = record.problems.empty() && !record.games.empty();
        const auto [lines, status] = check(bytes);
        EXPECT_TRUE(replayed) << name;
        EXPECT_EQ(status, 0) << name << "\n" << lines;
        EXPECT_NE(lines.find(": read whole\n"), std::string::npos) << name;
    }
    const std::string cut = dialect("galaxy_resignation.mat").substr(0, 300); // its tags only
    ASSERT_TRUE(read_as_record(cut));
    const auto [lines, status] = check(cut);
    EXPECT_EQ(status, 1);
    EXPECT_NE(lines.find("F:1:1: \"; [Site \"BackgammonGalax...\": a match record, but no game"),
              std::string::npos)
        << lines;
    EXPECT_NE(lines.find("F: not replayed, and not read as a dice file either"), std::string::npos)
        << lines;
}
