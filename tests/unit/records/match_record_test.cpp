#include "records/match_record.h"

#include "gnubg_records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Records written by hand in the styles of others that write .mat files.

// A server's record: tags of its own, names with blanks, commas, digits and ratings in brackets,
// its right cells further right than GNU Backgammon's, a result "and the match".
constexpr std::string_view SERVER_MAT = R"rec(; [Site "GridGammon"]
; [Match ID "8712345"]
; [Player 1 "Bob Smith"]
; [Player 2 "O'Neil, Pat"]
; [Player 1 Elo "1723.40/312"]
; [Player 2 Elo "1650.02/87"]
; [EventDate "2024.03.09"]
; [EventTime "20.15"]
; [Variation "Backgammon"]
; [Crawford "On"]
; [CubeLimit "1024"]

 3 point match

 Game 1
 Bob Smith (1723.4) : 0                 O'Neil, Pat (1650.0) : 0
  1)                                    64: 24/18 13/9
  2) 31: 8/5 6/5                        52: 13/8 13/11
  3)  Doubles => 2                      Takes
  4) 66: 24/18(2) 13/7(2)               21: 9/7 7/6
  5) 43: 13/9 13/10                     Doubles => 4
  6)  Drops                             Wins 2 points

 Game 2
 Bob Smith (1723.4) : 0                 O'Neil, Pat (1650.0) : 2
  1) 53: 8/3 6/3                        42: 8/4 6/4
  2) 65: 24/13                          11: 
  3) 64: 24/18 13/9                     33: 13/10(2) 6/3(2)
      Wins 1 point

 Game 3
 Bob Smith (1723.4) : 1                 O'Neil, Pat (1650.0) : 2
  1)                                    21: 13/11 6/5
  2)  Doubles => 2                      Takes
  3) 63: 24/18 13/10                    55: 8/3(2) 6/1(2)
  4) 61: 13/7 8/7                       54: 
                                        Wins 2 points and the match
)rec";

// Another program's export of a money session: no match length, the dice in the order rolled
// ("35:"), beaver and raccoon so named, rolls with no move, a long left cell that leaves one blank
// before the right one, a game without a result at the end.
constexpr std::string_view OTHER_MAT = R"rec( Game 1
 Anna : 0                            Kim : 0
  1) 35: 8/3 6/3                     26: 24/18 13/11
  2) 14: 24/23 13/9                  66: 
  3) 62: 24/18 18/16                 Doubles => 2
  4)  Beavers => 4                   Raccoons => 8
  5)  Takes                          13: 25/24 6/3
  6) 55:                             42: 8/4 6/4
  7) 66: 24/18* 18/12* 12/6* 6/off 43: 25/21 13/10
  8) 21: 6/4 4/3                     62: 21/15 10/8
                                     Wins 16 points

 Game 2
 Anna : 0                            Kim : 16
  1)                                 54: 24/20 13/8
  2) 21: 13/11 6/5                   
)rec";

std::string at(TextPlace place) {
    return std::to_string(place.line) + ":" + std::to_string(place.column);
}

std::string dice(Roll roll) {
    return std::to_string(roll.first.face()) + std::to_string(roll.second.face());
}

// A game's rolls after the opening, as "player:dice", in play order.
std::string rolls_of(const RecordedGame &game) {
    std::string out;
    for (const RecordedRoll &roll : game.rolls) {
        out += (out.empty() ? "" : " ") + std::to_string(roll.player) + ":" + dice(roll.roll);
    }
    return out;
}

// A game in one line: its number and place, names and scores, who opens with what (player 0's
// die first) and where, how many rolls follow, the first and last with their places, and whether
// it has its result.
std::string describe(const RecordedGame &game) {
    std::string out = "game " + std::to_string(game.number) + "@" + at(game.place) + " " +
                      game.names[0] + " " + std::to_string(game.scores[0]) + ", " + game.names[1] +
                      " " + std::to_string(game.scores[1]) + "; player " +
                      std::to_string(game.starter) + " opens " + dice(game.opening) + "@" +
                      at(game.opening_place) + "; " + std::to_string(game.rolls.size()) + " rolls";
    if (!game.rolls.empty()) {
        const RecordedRoll &first = game.rolls.front();
        const RecordedRoll &last = game.rolls.back();
        out += " " + std::to_string(first.player) + ":" + dice(first.roll) + "@" + at(first.place) +
               " .. " + std::to_string(last.player) + ":" + dice(last.roll) + "@" + at(last.place);
    }
    return out + (game.finished ? "; finished" : "; unfinished");
}

std::vector<std::string> describe(const MatchRecord &record) {
    std::vector<std::string> out;
    for (const RecordedGame &game : record.games) {
        out.push_back(describe(game));
    }
    return out;
}

// The problems, as "line:column: reason".
std::vector<std::string> problems_of(const MatchRecord &record) {
    std::vector<std::string> out;
    for (const RecordProblem &problem : record.problems) {
        out.push_back(at(problem.place) + ": " + problem.reason);
    }
    return out;
}

std::string with_crlf(std::string_view text) {
    std::string out;
    for (char c : text) {
        out += c == '\n' ? "\r\n" : std::string(1, c);
    }
    return out;
}

} // namespace

TEST(ReadMatchRecord, ReadsGnubgsOwnRecordsOfAMatchAndOfAMoneySession) {
    struct Case {
        std::string_view bytes;
        RecordForm form;
        int match_length;
        std::vector<std::string> games;
    };
    const Case cases[] = {
        {GNUBG_MAT,
         RecordForm::mat,
         7,
         {"game 1@5:2 gnubg 0, root 0; player 1 opens 36@7:34; 19 rolls 0:65@8:6 .. 0:52@17:6; "
          "finished",
          "game 2@20:2 gnubg 0, root 1; player 0 opens 65@22:6; 42 rolls 1:21@22:34 .. 0:43@44:6; "
          "finished",
          "game 3@47:2 gnubg 2, root 1; player 1 opens 15@49:34; 20 rolls 0:41@50:6 .. "
          "1:32@59:34; finished",
          "game 4@63:2 gnubg 3, root 1; player 0 opens 65@65:6; 10 rolls 1:63@65:34 .. 0:52@70:6; "
          "finished"}},
        {GNUBG_SGF,
         RecordForm::sgf,
         7,
         {"game 1@1:1 gnubg 0, root 0; player 1 opens 36@2:4; 19 rolls 0:65@3:4 .. 0:52@21:4; "
          "finished",
          "game 2@24:1 gnubg 0, root 1; player 0 opens 65@25:4; 42 rolls 1:21@26:4 .. 0:43@69:4; "
          "finished",
          "game 3@70:1 gnubg 2, root 1; player 1 opens 15@71:4; 20 rolls 0:41@72:4 .. 1:32@91:4; "
          "finished",
          "game 4@94:1 gnubg 3, root 1; player 0 opens 65@95:4; 10 rolls 1:63@96:4 .. 0:52@105:4; "
          "finished"}},
        {MONEY_MAT,
         RecordForm::mat,
         0,
         {"game 1@5:2 gnubg 0, root 0; player 0 opens 41@7:6; 3 rolls 1:65@7:34 .. 1:44@8:34; "
          "finished",
          "game 2@13:2 gnubg 4, root 0; player 0 opens 63@15:6; 2 rolls 1:61@15:34 .. 0:11@16:6; "
          "finished",
          "game 3@19:2 gnubg 4, root 1; player 1 opens 35@21:34; 4 rolls 0:11@22:6 .. 1:32@23:34; "
          "unfinished"}},
        {MONEY_SGF,
         RecordForm::sgf,
         0,
         {"game 1@1:1 gnubg 0, root 0; player 0 opens 41@2:4; 3 rolls 1:65@3:4 .. 1:44@5:4; "
          "finished",
          "game 2@9:1 gnubg 4, root 0; player 0 opens 63@10:4; 2 rolls 1:61@11:4 .. 0:11@12:4; "
          "finished",
          "game 3@15:1 gnubg 4, root 1; player 1 opens 35@16:4; 4 rolls 0:11@17:4 .. 1:32@20:4; "
          "unfinished"}},
        {RESIGN_MAT,
         RecordForm::mat,
         3,
         {"game 1@5:2 gnubg 0, root 0; player 0 opens 21@7:6; 5 rolls 1:41@7:34 .. 1:32@9:34; "
          "finished",
          "game 2@12:2 gnubg 1, root 0; player 1 opens 16@14:34; 3 rolls 0:53@15:6 .. 0:66@16:6; "
          "unfinished"}},
        // The roll not yet moved counts once, where its DI stands.
        {RESIGN_SGF,
         RecordForm::sgf,
         3,
         {"game 1@1:1 gnubg 0, root 0; player 0 opens 21@2:4; 5 rolls 1:41@3:4 .. 1:32@7:10; "
          "finished",
          "game 2@8:1 gnubg 1, root 0; player 1 opens 16@9:4; 3 rolls 0:53@10:4 .. 0:66@12:10; "
          "unfinished"}},
        {GAME2_SGF,
         RecordForm::sgf,
         3,
         {"game 2@1:1 gnubg 1, root 0; player 1 opens 16@2:4; 3 rolls 0:53@3:4 .. 0:66@5:10; "
          "unfinished"}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(record_form(c.bytes), c.form) << c.bytes;
        const MatchRecord record = read_match_record(c.bytes);
        EXPECT_EQ(record.form, c.form);
        EXPECT_EQ(record.match_length, c.match_length);
        EXPECT_EQ(describe(record), c.games) << c.bytes;
        EXPECT_EQ(problems_of(record), std::vector<std::string>{}) << c.bytes;
    }
}

// GNU Backgammon's own reading of gnubg_7point.sgf (`load match`, then its Python's
// gnubg.match()): game 1's rolls after the opening, with who rolled them.
TEST(ReadMatchRecord, GnubgsMatAndSgfOfOneMatchGiveTheRollsGnubgRecorded) {
    const std::pair<std::string_view, std::string_view> same[] = {
        {GNUBG_MAT, GNUBG_SGF}, {MONEY_MAT, MONEY_SGF}, {RESIGN_MAT, RESIGN_SGF}};
    for (const auto &[mat, sgf] : same) {
        const MatchRecord from_mat = read_match_record(mat);
        const MatchRecord from_sgf = read_match_record(sgf);
        ASSERT_EQ(from_mat.games.size(), from_sgf.games.size());
        for (std::size_t g = 0; g < from_mat.games.size(); ++g) {
            const RecordedGame &a = from_mat.games[g];
            const RecordedGame &b = from_sgf.games[g];
            EXPECT_EQ(a.number, b.number);
            EXPECT_EQ(a.names, b.names);
            EXPECT_EQ(a.scores, b.scores);
            EXPECT_EQ(a.starter, b.starter);
            EXPECT_EQ(dice(a.opening), dice(b.opening));
            EXPECT_EQ(a.finished, b.finished);
            EXPECT_EQ(rolls_of(a), rolls_of(b)) << "game " << a.number;
        }
    }
    EXPECT_EQ(rolls_of(read_match_record(GNUBG_MAT).games[0]),
              "0:65 1:11 0:62 1:21 0:31 1:32 0:53 1:63 0:64 1:32 0:54 1:32 0:62 1:41 0:65 1:33 "
              "0:43 1:61 0:52");
}

TEST(ReadMatchRecord, ReadsOtherWritersMatFiles) {
    const std::vector<std::string> server = {
        "game 1@15:2 Bob Smith (1723.4) 0, O'Neil, Pat (1650.0) 0; player 1 opens 46@17:41; 5 "
        "rolls 0:31@18:6 .. 0:43@21:6; finished",
        "game 2@24:2 Bob Smith (1723.4) 0, O'Neil, Pat (1650.0) 2; player 0 opens 53@26:6; 5 "
        "rolls 1:42@26:41 .. 1:33@28:41; finished",
        "game 3@31:2 Bob Smith (1723.4) 1, O'Neil, Pat (1650.0) 2; player 1 opens 12@33:41; 4 "
        "rolls 0:63@35:6 .. 1:54@36:41; finished"};
    const MatchRecord from_server = read_match_record(SERVER_MAT);
    EXPECT_EQ(from_server.match_length, 3);
    EXPECT_EQ(describe(from_server), server);
    EXPECT_EQ(problems_of(from_server), std::vector<std::string>{});

    // The same with LF and with CR LF line ends. Later rolls keep the order the dice are
    // written in; the opening written 35 is entered as 53: player 0 (who starts) rolled the 5.
    const std::vector<std::string> other = {
        "game 1@1:2 Anna 0, Kim 0; player 0 opens 53@3:6; 11 rolls 1:26@3:38 .. 1:62@10:38; "
        "finished",
        "game 2@13:2 Anna 0, Kim 16; player 1 opens 45@15:38; 1 rolls 0:21@16:6 .. 0:21@16:6; "
        "unfinished"};
    for (const std::string &bytes : {std::string(OTHER_MAT), with_crlf(OTHER_MAT)}) {
        const MatchRecord record = read_match_record(bytes);
        EXPECT_EQ(record.match_length, 0);
        EXPECT_EQ(describe(record), other);
        EXPECT_EQ(problems_of(record), std::vector<std::string>{});
        ASSERT_FALSE(record.games.empty());
        EXPECT_EQ(rolls_of(record.games[0]),
                  "1:26 0:14 1:66 0:62 1:13 0:55 1:42 0:66 1:43 0:21 1:62");
    }
}

TEST(ReadMatchRecord, TakesEveryKindOfCellThatTakesNoRoll) {
    // A resignation, then the result; a result in a row's right cell; "and the match".
    const std::string_view cases[] = {
        " Game 1\n a : 0     b : 0\n  1) 31: 8/5 6/5     42: 8/4 6/4\n  2)  Resigns\n"
        "                    Wins 2 points\n",
        " Game 1\n a : 0     b : 0\n  1) 31: 8/5 6/5     42: 8/4 6/4\n  2)  Doubles => 2"
        "       Drops\n      Wins 1 point and the match\n",
        " Game 1\n a : 0     b : 0\n  1) 31: 8/5 6/5     Doubles => 2\n  2)  Drops"
        "               Wins 1 point\n"};
    for (std::string_view bytes : cases) {
        const MatchRecord record = read_match_record(bytes);
        EXPECT_EQ(problems_of(record), std::vector<std::string>{}) << bytes;
        ASSERT_EQ(record.games.size(), 1u) << bytes;
        EXPECT_TRUE(record.games[0].finished) << bytes;
    }
}

TEST(ReadMatchRecord, AGameNotBegunIsNoGameUnlessAnotherFollows) {
    const auto mat_game = [](int number, std::string_view rows) {
        return " Game " + std::to_string(number) + "\n a : 0                 b : 0\n" +
               std::string(rows) + "\n";
    };
    const std::string rows = "  1) 31: 8/5 6/5            42: 8/4 6/4\n      Wins 1 point\n";
    const std::string sgf_game = "(;GM[6]PW[a]PB[b]RE[W+1];W[31];B[42])";
    // Saved while the program waited for the opening roll: the last game has no roll yet.
    for (const std::string &bytes :
         {mat_game(1, rows) + mat_game(2, ""), sgf_game + "(;GM[6]PW[a]PB[b])"}) {
        const MatchRecord record = read_match_record(bytes);
        EXPECT_EQ(record.games.size(), 1u) << bytes;
        EXPECT_EQ(problems_of(record), std::vector<std::string>{}) << bytes;
    }
    // Elsewhere a game without a roll is a problem.
    const std::pair<std::string, std::string> elsewhere[] = {
        {mat_game(1, "") + mat_game(2, rows), "1:2: game 1 has no opening roll"},
        {"(;GM[6]PW[a]PB[b])" + sgf_game, "1:1: game 1 has no opening roll"},
        {mat_game(1, "      Wins 1 point\n"),
         "1:2: game 1 has no opening roll: it ends (a resignation or a result) before any roll, "
         "and the program's game would ask for one"},
    };
    for (const auto &[bytes, problem] : elsewhere) {
        EXPECT_EQ(problems_of(read_match_record(bytes)), std::vector<std::string>{problem})
            << bytes;
    }
}

// What can't be read, where it stands, and why.
TEST(ReadMatchRecord, SaysWhereAndWhyItCannotRead) {
    const std::string head = " Game 1\n alice : 0                      bob : 0\n";
    const std::string row1 = "  1) 31: 8/5 6/5                 42: 8/4 6/4\n";
    const std::string sgf = "(;GM[6]PW[a]PB[b]";
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {head + row1 + "  3) 53: 8/3 6/3                 64: 24/18 13/9\n",
         {"4:3: game 1, row 3: out of sequence: row 2 expected"}},
        {head + row1 + "  2) 62: 24/18 13/11             6-4: 24/18 13/9\n",
         {"4:34: game 1, row 2: \"6-4: 24/18 13/9\": not a roll, a cube action or a result this "
          "reader knows"}},
        {head + row1 + "  2) 72: 13/6 13/11\n", {"4:6: game 1, row 2: \"72\": a die is 1 to 6"}},
        {" Game 1\n" + row1,
         {"1:2: game 1: no line naming its players with their scores (\"alice : 0   bob : 0\")"}},
        {head + row1 + "  2) 53: 8/3 6/3\n  3) 64: 24/18 13/9              21: 13/11 6/5\n",
         {"5:6: game 1, row 3: \"64: 24/18 13/9\": play after row 2, which ended it (a row with "
          "an empty right cell, or with nothing but its number)",
          "5:34: game 1, row 3: \"21: 13/11 6/5\": play after row 2, which ended it (a row with "
          "an empty right cell, or with nothing but its number)"}},
        {head + row1 + "  2)                             53: 8/3 6/3\n",
         {"4:3: game 1, row 2: the left cell is empty within the game: a turn is missing",
          "4:34: game 1, row 2: the same player rolls twice in a row"}},
        {head + row1 + "  2)  Doubles => 2                53: 8/3 6/3\n",
         {"4:35: game 1, row 2: a roll while a double waits for its answer"}},
        {head + "  1) 33: 8/5(2) 6/3(2)           42: 8/4 6/4\n",
         {"3:6: game 1, row 1: an opening roll can't be a double (a tie is rolled again and not "
          "recorded)"}},
        {head + row1 + "  2) 53: 8/3 6/3   64: 24/18 13/9   21: 13/11 6/5\n",
         {"4:37: game 1, row 2: more than two cells: \"21: 13/11 6/5\""}},
        {head + row1 + "     53: 8/3 6/3\n",
         {"4:6: game 1: \"53: 8/3 6/3\": neither a numbered row nor a result this reader knows"}},
        {row1 + head + row1, {"1:3: a row before any game"}},
        {head + row1 + "      Wins 1 point\n Game 3\n alice : 1    bob : 0\n" + row1,
         {"5:2: game 3 follows game 1: a game is missing or out of place"}},
        {head + row1 + " Game 2\n alice : 1    bob : 0\n" + row1,
         {"1:2: game 1 has no result, yet another game follows it"}},
        {sgf + "RE[W+1];W[31])(;GM[6]PW[a]PB[b];B[42]",
         {"1:32: a game tree that never ends (no ')')"}},
        {sgf + ";W[31", {"1:20: a property value that never ends (no ']')"}},
        {sgf + ";W[31]))", {"1:25: \")\": a ')' with no '(' before it"}},
        {sgf + ";W[31];B[42];B[53])", {"1:33: game 1: the same player rolls twice in a row"}},
        {sgf + ";W[31](;B[42])(;B[53]))",
         {"1:24: a variation (a second line of play) is not read"}},
        {sgf + ";W[31];B[forfeit])",
         {"1:27: \"B[forfeit]\": not a roll, a cube action or a resignation this reader knows"}},
        {sgf + ";W[31];B[accept])", {"1:27: game 1: an answer with no resignation to answer"}},
        {sgf + ";W[31];B[resign:1];B[42])",
         {"1:39: game 1: play while a resignation waits for its answer"}},
        {sgf + "AB[a][b];W[31])",
         {"1:2: game 1: AB sets up a position of its own; the program's game starts from the "
          "opening, so this game can't be replayed"}},
        {sgf + ";W[71ab])", {"1:21: game 1: \"71\": a die is 1 to 6"}},
        {"(;GM[1]PW[a]PB[b];W[31])", {"1:6: \"GM[1]\": not a backgammon game (GM[6])"}},
        {sgf + ";DI[31])", {"1:22: dice set with no player to roll them"}},
        {sgf + "MI[length:5]RE[W+1];W[31])(;GM[6]PW[a]PB[b]MI[length:7];B[42])",
         {"1:64: a match of 7 points, after games of a 5 point match"}},
        {sgf + "RE[W+1];W[31])x(;GM[6]PW[a]PB[b];B[42])",
         {"1:32: \"x\": text outside a game tree"}},
    };
    for (const auto &[bytes, problems] : cases) {
        EXPECT_EQ(problems_of(read_match_record(bytes)), problems) << bytes;
    }
    const MatchRecord not_a_record = read_match_record("31 64\n52\n");
    EXPECT_EQ(problems_of(not_a_record),
              std::vector<std::string>{
                  "1:1: neither a match record (.mat) nor a GNU Backgammon record (SGF)"});
    EXPECT_TRUE(not_a_record.games.empty());
}

// A record cut short anywhere (a copy that stopped) gives a problem or a beginning of its games:
// never a roll it does not hold, nor one out of its place.
TEST(ReadMatchRecord, ARecordCutShortGivesNoRollItDoesNotHold) {
    for (std::string_view whole : {GNUBG_MAT, GNUBG_SGF, SERVER_MAT}) {
        const MatchRecord all = read_match_record(whole);
        int clean = 0;
        for (std::size_t size = 0; size < whole.size(); ++size) {
            const MatchRecord part = read_match_record(whole.substr(0, size));
            if (!part.problems.empty()) {
                continue;
            }
            ++clean;
            ASSERT_LE(part.games.size(), all.games.size()) << size;
            for (std::size_t g = 0; g < part.games.size(); ++g) {
                const RecordedGame &a = part.games[g];
                const RecordedGame &b = all.games[g];
                EXPECT_TRUE(a.number == b.number && a.names == b.names && a.scores == b.scores &&
                            a.starter == b.starter && dice(a.opening) == dice(b.opening))
                    << size << ": " << describe(a);
                const std::string rolls = rolls_of(a);
                EXPECT_EQ(rolls, rolls_of(b).substr(0, rolls.size())) << size;
            }
        }
        EXPECT_GT(clean, 0); // cut within or between rows, or between game trees
    }
}

TEST(RecordForm, TellsARecordByItsContent) {
    const std::pair<std::string, std::optional<RecordForm>> cases[] = {
        {std::string(GNUBG_MAT), RecordForm::mat},
        {std::string(GNUBG_SGF), RecordForm::sgf},
        {"\xEF\xBB\xBF \r\n ( ;FF[4]GM[6])", RecordForm::sgf},
        {with_crlf(OTHER_MAT), RecordForm::mat},
        {" Game 1\n\n; a comment\n a : 0   b : 0\n", RecordForm::mat},
        // Dice files, with stray text that looks like a record's.
        {"31 64 52\n66 12\n", std::nullopt},
        {"Game 1\n42 35 61\nGame 2\n24 33\n", std::nullopt},
        {" 7 point match\n31 64\n", std::nullopt},
        {"(31 64)\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &[bytes, form] : cases) {
        EXPECT_EQ(record_form(bytes), form) << bytes;
    }
}

namespace {

std::string file_text(const std::string &name) {
    std::ifstream in(std::string(RECORD_DIALECTS) + "/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A game as a second reading gives it: its number, its opening's dice (the higher first), who
// opens it (0 the left player, 1 the right one) and how many rolls follow the opening.
struct SecondReading {
    int number;
    std::string opening;
    int starter;
    std::size_t rolls;
};

// A game's opening, the higher die first.
std::string opening_of(const RecordedGame &game) {
    const Roll roll = game.opening;
    const int high = std::max(roll.first.face(), roll.second.face());
    const int low = std::min(roll.first.face(), roll.second.face());
    return std::to_string(high) + std::to_string(low);
}

} // namespace

// Real records of each producer (tests/unit/records/dialects, named in its README), each game as a
// second reading by hand gives it: read whole, every game's opening, opener and roll count alike.
TEST(ReadMatchRecord, EachProducersRecordAsASecondReadingGivesIt) {
    const std::pair<std::string, std::vector<SecondReading>> cases[] = {
        {"fibs_snowie.mat", {{1, "31", 0, 48}, {2, "61", 0, 44}, {3, "43", 0, 39}}},
        {"galaxy_empty_name.mat", {{1, "21", 1, 28}}},
        {"galaxy_resignation.mat", {{1, "21", 0, 8}, {2, "61", 0, 21}, {3, "64", 0, 33}}},
        {"gnubg_export.mat",
         {{1, "41", 1, 44}, {2, "65", 1, 38}, {3, "31", 0, 52}, {4, "21", 1, 51}}},
        {"studio_no_roll.mat", {{1, "31", 0, 20}, {2, "31", 1, 41}}},
        {"studio_result_rows.mat", {{1, "53", 0, 36}, {2, "42", 1, 60}}},
        {"transcription_blank_row.mat", {{14, "42", 0, 45}, {15, "42", 0, 55}}},
        {"transcription_jbs.mat", {{1, "65", 1, 38}, {2, "63", 1, 109}}},
    };
    for (const auto &[name, games] : cases) {
        const std::string bytes = file_text(name);
        ASSERT_FALSE(bytes.empty()) << name;
        EXPECT_EQ(file_form(bytes).kind, FileKind::record) << name;
        const MatchRecord record = read_match_record(bytes);
        EXPECT_EQ(problems_of(record), std::vector<std::string>{}) << name;
        ASSERT_EQ(record.games.size(), games.size()) << name;
        for (std::size_t g = 0; g < games.size(); ++g) {
            const RecordedGame &game = record.games[g];
            EXPECT_EQ(game.number, games[g].number) << name;
            EXPECT_EQ(opening_of(game), games[g].opening) << name << " game " << game.number;
            EXPECT_EQ(game.starter, games[g].starter) << name << " game " << game.number;
            EXPECT_EQ(game.rolls.size(), games[g].rolls) << name << " game " << game.number;
        }
    }
}

// What can't change a roll is read and passed, each game ending where the record ends it.
TEST(ReadMatchRecord, ReadsResultsResignationsAndMarksOfNoRoll) {
    const std::string head = " Game 1\n a : 0                          b : 0\n"
                             "  1) 31: 8/5 6/5                  42: 8/4 6/4\n";
    const std::string_view sgf = "(;GM[6]PW[a]PB[b];W[31];B[42]";
    // The text, and the game's rolls after the opening.
    const std::pair<std::string, std::string> cases[] = {
        // Galaxy: a resignation in a cell after a roll, the result on a line of its own; after
        // "Takes"; on a line of its own without a row number.
        {head + "  2) 53: 8/3 6/3                  Losses 2 point\n\n      Wins 2 point\n",
         "1:42 0:53"},
        {head + "  2)  Doubles => 2                 Takes                       Losses 2 point\n"
                "      Wins 2 point and the match\n",
         "1:42"},
        {head + "  2) 53: 8/3 6/3                  61:\n Losses 1 point\n\n  Wins 1 point\n",
         "1:42 0:53 1:61"},
        // Studio: the result on a row of its own after a row whose right cell is empty, in the
        // right cell with the left one empty, a last row with nothing but its number; a turn never
        // rolled.
        {head + "  2) 53: 8/3 6/3\n  3)  Wins 2 point\n  4)\n", "1:42 0:53"},
        {head + "  2)                               Wins 4 point\n  3)\n", "1:42"},
        {head + "  2) 53: 8/3 6/3                  00: ????\n  3)  Wins 1 point\n", "1:42 0:53"},
        // A roll whose play is not recorded is the roll; after a concession the rows' numbers
        // may jump.
        {head + "  2) 63: ????                      Wins 2 point\n", "1:42 0:63"},
        {head + "  2) 53: 8/3 6/3                  64: ????\n  3)  Wins 2 point\n",
         "1:42 0:53 1:64"},
        {head + "  2) 55: 8/3(2) 6/1(2)            Concedes\n  5)  Wins 2 point\n", "1:42 0:55"},
        {head + "  2)  Doubles => 2                 Drops\n  4)  Wins 1 point\n", "1:42"},
        {head + "  2) ????                          Wins 2 point\n", "1:42"},
        // A concession; a roll that can't be moved; words this reader does not know in a move.
        {head + "  2) 53: Cannot Move              Concedes\n      Wins 1 point\n", "1:42 0:53"},
        {head + "  2) 53: 8/3 6/3 (forced, ugly)   21: 24/23 13/11\n", "1:42 0:53 1:21"},
        // Gibbon's SGF: a resignation accepted; one rejected, the play going on; no names.
        {std::string(sgf) + ";W[resign:2];B[accept])", "1:42"},
        {std::string(sgf) + ";W[resign];B[reject];W[53])", "1:42 0:53"},
        {"(;GM[6];W[31];B[42])", "1:42"},
    };
    for (const auto &[bytes, rolls] : cases) {
        const MatchRecord record = read_match_record(bytes);
        EXPECT_EQ(problems_of(record), std::vector<std::string>{}) << bytes;
        ASSERT_EQ(record.games.size(), 1u) << bytes;
        EXPECT_EQ(rolls_of(record.games[0]), rolls) << bytes;
    }
}

// What could change a roll stays a problem: play after the game's play has ended, a roll whose
// side its column can't tell.
TEST(ReadMatchRecord, HoldsWhatCouldChangeARoll) {
    const std::string head = " Game 1\n a : 0                          b : 0\n"
                             "  1) 31: 8/5 6/5                  42: 8/4 6/4\n";
    const std::pair<std::string, std::string> cases[] = {
        {head + "  2) 53: 8/3 6/3                  ????\n  3) 21: 13/11 6/5\n",
         "5:6: game 1, row 3: play after a turn marked \"????\", which only a game's last turn "
         "is"},
        {head + "  2) 53: 8/3 6/3                  64: ????\n  3) 21: 13/11 6/5\n",
         "5:6: game 1, row 3: play after a turn marked \"????\", which only a game's last turn "
         "is"},
        // Before the game's end the rows' numbers are held as strictly as ever.
        {head + "  3) 53: 8/3 6/3                  Concedes\n  4)  Wins 1 point\n",
         "4:3: game 1, row 3: out of sequence: row 2 expected"},
        {head + "  2) 53: 8/3 6/3                  70: ????\n",
         "4:35: game 1, row 2: \"70\": a die is 1 to 6"},
        {head + "  2)\n  3) 21: 13/11 6/5                 42: 8/4 6/4\n",
         "5:6: game 1, row 3: \"21: 13/11 6/5\": play after row 2, which ended it (a row with an "
         "empty right cell, or with nothing but its number)"},
        {head + "  2)                 53: 8/3 6/3\n",
         "4:22: game 1, row 2: \"53: 8/3 6/3\": whose turn it is can't be told: its cell stands at "
         "column 22, neither under the left cell (column 6) nor under the right one"},
        {head + "  2) 53: 8/3 6/3                  Forfeits\n",
         "4:35: game 1, row 2: \"Forfeits\": not a roll, a cube action or a result this reader "
         "knows"},
    };
    for (const auto &[bytes, problem] : cases) {
        const std::vector<std::string> problems = problems_of(read_match_record(bytes));
        ASSERT_FALSE(problems.empty()) << bytes;
        EXPECT_EQ(problems.front(), problem) << bytes;
    }
}

// Who rolled a lone roll comes from the game's own layout, its names line when its rows tell
// nothing: a record whose only roll stands in the right cell, and whose result stands far to the
// right, is the right player's opening.
TEST(ReadMatchRecord, WhoRolledFromTheGamesOwnLayout) {
    const std::string_view bytes =
        " Game 1\n lasse : 0                       jjoker : 0\n"
        "  1)                             21: 13/11 24/23\n"
        "  2)  Losses 1 point                                               Wins 1 point and the "
        "match\n";
    const MatchRecord record = read_match_record(bytes);
    EXPECT_EQ(problems_of(record), std::vector<std::string>{});
    ASSERT_EQ(record.games.size(), 1u);
    EXPECT_EQ(record.games[0].starter, 1);
    EXPECT_EQ(dice(record.games[0].opening), "12"); // player 0's die first
}

// Whether a file is a record is decided from all of it: a file that looks like one is never
// taken for a dice file, and one that can't be placed is refused with its reason.
TEST(FileForm, ARecordIsNeverTakenForADiceFile) {
    const std::string record = file_text("galaxy_resignation.mat");
    const std::size_t game1 = record.find(" Game 1");
    const std::size_t rows1 = record.find("  1)", game1);
    std::string long_header;
    while (long_header.size() <= 70 * 1024) {
        long_header += "; [Comment \"a long header, as a server writes one\"]\n";
    }
    const std::pair<std::string, FileKind> cases[] = {
        {file_text("galaxy_empty_name.mat"), FileKind::record},
        {long_header + record, FileKind::record},
        {record.substr(rows1), FileKind::record},                           // first game's head cut
        {record.substr(0, game1) + record.substr(rows1), FileKind::record}, // "Game 1" cut
        {record.substr(0, game1), FileKind::unplaced_record},               // tags and length only
        {"; [Site \"BackgammonGalaxy\"]\n 1) 31: 8/5 6/5   42: 8/4 6/4\n",
         FileKind::unplaced_record},
        {"31 42\n53\n", FileKind::dice_file},
    };
    for (const auto &[bytes, kind] : cases) {
        EXPECT_EQ(file_form(bytes).kind, kind) << bytes.substr(0, 200);
        EXPECT_EQ(read_as_record(bytes), kind != FileKind::dice_file);
        const MatchRecord read = read_match_record(bytes);
        if (kind == FileKind::unplaced_record) {
            ASSERT_EQ(read.problems.size(), 1u);
            EXPECT_NE(
                read.problems[0].reason.find("a match record, but no game in it can be placed"),
                std::string::npos)
                << read.problems[0].reason;
        }
    }
    // The long header's record reads whole; the cut ones are refused.
    EXPECT_EQ(problems_of(read_match_record(long_header + record)), std::vector<std::string>{});
    EXPECT_FALSE(read_match_record(record.substr(rows1)).problems.empty());
    EXPECT_FALSE(
        read_match_record(record.substr(0, game1) + record.substr(rows1)).problems.empty());
}

// Read a piece at a time, as the feeder reads a file, whatever the pieces' edges (in a byte-order
// mark, between a CR and its LF), the bytes are decided as when read whole. A line is judged by
// its first FORM_LINE_BYTES bytes: a longer one is no game's header or names line.
TEST(FileForm, ThePiecesOfAFileDecideAsTheWholeOfIt) {
    const std::string record = file_text("galaxy_resignation.mat");
    const std::string long_line(FORM_LINE_BYTES, ' ');
    const std::pair<std::string, FileKind> cases[] = {
        {record, FileKind::record},
        {with_crlf(record), FileKind::record},
        {"\xEF\xBB\xBF" + with_crlf(record), FileKind::record},
        {"\xEF\xBB\xBF \r\n ( ;FF[4]GM[6])", FileKind::record},
        {"\xEF\xBB\xBF"
         "31 64\r\r\n Game 1\r a : 0   b : 0\r",
         FileKind::record},
        {std::string(GNUBG_SGF), FileKind::record},
        {std::string(SERVER_MAT), FileKind::record},
        {"\xEF\xBB 31 64\n7 point match\n", FileKind::unplaced_record},
        {"31 64 52\n 5 point match\n", FileKind::unplaced_record},
        {record.substr(0, record.find(" Game 1")), FileKind::unplaced_record},
        {"31 64\n(31)\n", FileKind::dice_file},
        {"", FileKind::dice_file},
        {"\xEF\xBB\xBF", FileKind::dice_file},
        // Lines longer than FORM_LINE_BYTES: dice; a tag's beginning is still a sign of a record.
        {" Game 1\n a : 0" + long_line + "b : 0\n", FileKind::unplaced_record},
        {"Game 1" + long_line + "\n a : 0   b : 0\n", FileKind::dice_file},
        {std::string(3 * FORM_LINE_BYTES, '3') + "\n", FileKind::dice_file},
        {"; [Site \"x\"]" + long_line + "\n31\n", FileKind::unplaced_record},
    };
    for (const auto &[bytes, kind] : cases) {
        const FileForm whole = file_form(bytes);
        EXPECT_EQ(whole.kind, kind) << bytes.substr(0, 80);
        for (const std::size_t size : {1, 2, 3, 5, 4096}) {
            FormReading reading;
            for (std::size_t at = 0; at < bytes.size(); at += size) {
                read_form(reading, std::string_view(bytes).substr(at, size));
            }
            const FileForm pieces = form_read(reading);
            EXPECT_TRUE(pieces.kind == whole.kind && pieces.form == whole.form &&
                        at(pieces.place) == at(whole.place) && pieces.reason == whole.reason)
                << size << ": " << bytes.substr(0, 80);
        }
    }
}

// Names in Latin-1 or UTF-8, after a byte-order mark, lines ended by CR LF: all read; a name as a
// console can show it.
TEST(ReadMatchRecord, ReadsEncodingsAndShowsNamesSafely) {
    const std::string latin1 =
        "\xEF\xBB\xBF Game 1\r\n J\xF6rg : 0          Ren\xC3\xA9\x1B[2J : 0\r\n"
        "  1) 31: 8/5 6/5       42: 8/4 6/4\r\n";
    const MatchRecord record = read_match_record(latin1);
    EXPECT_EQ(problems_of(record), std::vector<std::string>{});
    ASSERT_EQ(record.games.size(), 1u);
    EXPECT_EQ(name_on_one_line(record.games[0].names[0]), "J\xC3\xB6rg");
    EXPECT_EQ(name_on_one_line(record.games[0].names[1]), "Ren\xC3\xA9 [2J");
    EXPECT_EQ(name_on_one_line("a\xC2\x9B"
                               "b"),
              "a b"); // a C1 control, in UTF-8
}

// A replay from a game after every problem never meets them: it may start there; one from a game
// before a problem may not.
TEST(ReadMatchRecord, AReplayFromAGameAfterTheProblems) {
    const std::string bytes = " Game 1\n a : 0                          b : 0\n"
                              "  1) 31: 8/5 6/5                  Forfeits\n"
                              "      Wins 1 point\n"
                              " Game 2\n a : 1                          b : 0\n"
                              "  1) 42: 8/4 6/4                  53: 8/3 6/3\n"
                              "      Wins 1 point\n"
                              " Game 3\n a : 2                          b : 0\n"
                              "  1) 21: 13/11 6/5                64: 24/18 13/9\n";
    const MatchRecord record = read_match_record(bytes);
    ASSERT_EQ(record.problems.size(), 1u);
    EXPECT_EQ(first_game_after_problems(record), 2);
    EXPECT_EQ(record_from_game(record, 2).problems.size(), 0u);
    EXPECT_EQ(record_from_game(record, 3).problems.size(), 0u);
    EXPECT_EQ(record_from_game(record, 1).problems.size(), 1u);
    EXPECT_EQ(record_from_game(record, 9).problems.size(), 1u); // no such game
    const MatchRecord last = read_match_record(bytes + "  2) 77: 8/1 8/1\n");
    EXPECT_EQ(first_game_after_problems(last), std::nullopt);
    EXPECT_EQ(record_from_game(last, 2).problems.size(), 1u);
}

namespace {

// The game's moves, each "after:player:text" (after how many of the game's rolls it comes).
std::vector<std::string> moves_of(const RecordedGame &game) {
    std::vector<std::string> out;
    for (const RecordedMove &move : game.moves) {
        out.push_back(std::to_string(move.rolls) + ":" + std::to_string(move.player) + ":" +
                      move.text);
    }
    return out;
}

} // namespace

// Each roll's play as the record writes it, and the cube's actions, resignations and results
// between the rolls, each after the roll it follows and with who did it; from an SGF, the plays
// in the usual notation from the mover's side, a hit marked, letters that are no steps as
// written.
TEST(ReadMatchRecord, GivesEachRollsPlayAndTheActionsBetweenTheRolls) {
    struct Case {
        std::string bytes;
        std::size_t game;
        std::vector<std::string> moves;
    };
    const Case cases[] = {
        {std::string(SERVER_MAT),
         0,
         {"1:1:64: 24/18 13/9", "2:0:31: 8/5 6/5", "3:1:52: 13/8 13/11", "3:0:doubles to 2",
          "3:1:takes", "4:0:66: 24/18(2) 13/7(2)", "5:1:21: 9/7 7/6", "6:0:43: 13/9 13/10",
          "6:1:doubles to 4", "6:0:drops", "6:1:wins 2 points"}},
        // Rolls with no move, a beaver and a raccoon, a long left cell, a result on a line of its
        // own under the right cell.
        {std::string(OTHER_MAT),
         0,
         {"1:0:35: 8/3 6/3", "2:1:26: 24/18 13/11", "3:0:14: 24/23 13/9", "4:1:66: no move",
          "5:0:62: 24/18 18/16", "5:1:doubles to 2", "5:0:beavers to 4", "5:1:raccoons to 8",
          "5:0:takes", "6:1:13: 25/24 6/3", "7:0:55: no move", "8:1:42: 8/4 6/4",
          "9:0:66: 24/18* 18/12* 12/6* 6/off", "10:1:43: 25/21 13/10", "11:0:21: 6/4 4/3",
          "12:1:62: 21/15 10/8", "12:1:wins 16 points"}},
        // Studio: a last roll whose play is not recorded, and a result in its row.
        {file_text("studio_no_roll.mat"),
         1,
         {"39:1:65: 5/off(2)", "40:0:54: 22/13", "41:1:41: 5/off",
          "42:0:32: the play is not recorded", "42:1:wins 4016 point"}},
        // Galaxy: a resignation on a line of its own, at the left whoever resigns: the loser's.
        {file_text("galaxy_resignation.mat"),
         2,
         {"33:0:52: 4/0 4/2", "34:1:32: no move", "34:1:loses 1 point",
          "34:0:wins 1 point and the match"}},
        // A transcription's own words; a play this reader can't make sense of, as written.
        {" Game 1\n a : 0                          b : 0\n"
         "  1) 53: Bar/20 13/10             42: 6/Off 4/Off\n"
         "  2) 11: Illegal play (25;0;1)    21: ??\n",
         0,
         {"1:0:53: Bar/20 13/10", "2:1:42: 6/Off 4/Off", "3:0:11: Illegal play (25;0;1)",
          "4:1:21: ??"}},
        {"(;GM[6]PW[a]PB[b]RE[B+2R];W[21mkfe];B[64aggk];W[53ytmj];B[double];W[take];B[11xyz];"
         "W[resign:2];B[accept])",
         0,
         {"1:0:21: 13/11 6/5", "2:1:64: 24/18 18/14*", "3:0:53: bar/20 13/10", "3:1:doubles to 2",
          "3:0:takes", "4:1:11: xyz", "4:0:offers to resign (resign:2)", "4:1:accepts",
          "4:1:wins 2 points on a resignation"}},
        // A step that does not fit the position (onto a point the other player holds) is named,
        // but no hit is marked from there on (24/15 lands on a lone checker).
        {"(;GM[6]PW[a]PB[b];W[31hefe];B[52aeal];W[21mkkj];B[63ajjp])",
         0,
         {"1:0:31: 8/5 6/5", "2:1:52: 24/20 24/13", "3:0:21: 13/11 11/10", "4:1:63: 24/15 15/9"}},
        // GNU Backgammon's roll not yet moved (PL[B]DI[32]) at a resignation; one moved after it
        // is set (PL[W]DI[66], then W[66]: no move).
        {std::string(RESIGN_SGF),
         0,
         {"1:0:21: 13/11 6/5", "2:1:41: 24/20* 24/23", "3:0:32: bar/22 13/11", "4:1:65: 20/15 15/9",
          "5:0:31: 24/21 22/21", "6:1:32: the play is not recorded",
          "6:0:wins 1 point on a resignation"}},
        {std::string(RESIGN_SGF),
         1,
         {"1:1:61: 13/7 8/7", "2:0:53: 8/3 6/3", "3:1:61: 13/7 6/5", "4:0:66: no move"}},
    };
    for (const Case &c : cases) {
        const MatchRecord record = read_match_record(c.bytes);
        EXPECT_EQ(problems_of(record), std::vector<std::string>{}) << c.bytes;
        ASSERT_GT(record.games.size(), c.game) << c.bytes;
        const std::vector<std::string> moves = moves_of(record.games[c.game]);
        const std::vector<std::string> tail(
            moves.end() - static_cast<std::ptrdiff_t>(std::min(moves.size(), c.moves.size())),
            moves.end());
        EXPECT_EQ(tail, c.moves) << c.bytes; // the game's last moves, or all of them
    }
}

// GNU Backgammon's .mat and SGF of one match give the same plays, hit for hit, its .mat writing
// the bar as 25 and off as 0 (and a resignation's result as any other); and each game's moves
// hold every roll's play once, in play order.
TEST(ReadMatchRecord, GnubgsMatAndSgfOfOneMatchGiveTheSamePlays) {
    const auto usual = [](std::string text) {
        for (const auto &[from, to] : {std::pair<std::string, std::string>{": 25/", ": bar/"},
                                       {" 25/", " bar/"},
                                       {"/0 ", "/off "},
                                       {"/0*", "/off*"}}) {
            for (std::size_t at; (at = text.find(from)) != std::string::npos;) {
                text.replace(at, from.size(), to);
            }
        }
        return text.ends_with("/0") ? text.substr(0, text.size() - 2) + "/off" : text;
    };
    const MatchRecord mat = read_match_record(GNUBG_MAT);
    const MatchRecord sgf = read_match_record(GNUBG_SGF);
    ASSERT_EQ(mat.games.size(), sgf.games.size());
    for (std::size_t g = 0; g < mat.games.size(); ++g) {
        std::vector<std::string> from_mat = moves_of(mat.games[g]);
        for (std::string &move : from_mat) {
            move = usual(move);
        }
        std::vector<std::string> from_sgf = moves_of(sgf.games[g]);
        for (std::string &move : from_sgf) {
            move = move.substr(0, move.find(" on a resignation"));
        }
        EXPECT_EQ(from_mat, from_sgf) << "game " << g + 1;
        std::size_t plays = 0;
        for (const RecordedMove &move : mat.games[g].moves) {
            plays += move.text.find(": ") == 2 ? 1 : 0;
            EXPECT_LE(move.rolls, plays);
        }
        EXPECT_EQ(plays, mat.games[g].rolls.size() + 1) << "game " << g + 1;
    }
}
