#include "feeder/match_record.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

// Real records, made with GNU Backgammon 1.07 (Debian's gnubg) by
// tests/unit/records/make_records.sh, and trimmed where a whole one is not needed.

// Games 1 to 4 of gnubg_7point.mat, gnubg playing itself a 7-point match: player 1 (root)
// starts games 1 and 3, player 0 (gnubg) games 2 and 4; rolls with no move ("66: "), doubles taken
// and dropped, results on rows and on lines of their own, blanks at the ends of lines.
constexpr std::string_view GNUBG_MAT = R"rec(; [EventDate "2026.12.13"]

 7 point match

 Game 1
 gnubg : 0                      root : 0
  1)                             63: 24/18 18/15 
  2) 65: 24/18 18/13             11: 15/14 14/13 6/5 6/5
  3) 62: 24/22 22/16             21: 8/7 13/11 
  4) 31: 6/5 8/5                 32: 11/9* 13/10 
  5) 53: 25/22 13/8              63: 6/3* 9/3 
  6) 64: 25/21 21/15*            32: 25/23 13/10* 
  7) 54: 25/21 21/16             32: 23/21 13/10 
  8) 62: 16/10 10/8              41: 10/9 8/4 
  9) 65: 6/1* 13/7               33: 25/22 21/18* 18/15 7/4
 10) 43:                         61: 15/14 14/8 
 11) 52: 25/23 6/1                Doubles => 2
 12)  Drops                       Wins 1 point 

 Game 2
 gnubg : 0                      root : 1
  1) 65: 24/18 18/13             21: 13/11 6/5 
  2) 54: 24/20* 20/15            66: 
  3)  Doubles => 2                Takes
  4) 65: 15/9 13/8               51: 25/20 6/5 
  5) 21: 8/7 9/7                 21: 13/11 6/5 
  6) 65: 13/7 13/8               41: 8/7 11/7 
  7) 53: 6/3 8/3                 63: 13/7 7/4 
  8) 42: 8/4 6/4                 52: 11/6 6/4 
  9) 21: 7/5* 6/5                55: 
 10) 63: 13/7 7/4                11: 25/24 24/23 24/23 24/23
 11) 54: 13/8 13/9               64: 13/7 7/3 
 12) 52: 8/3 3/1                 32: 8/6 6/3 
 13) 52: 8/3 8/6                 11: 13/12 12/11 11/10 10/9
 14) 33: 9/6 7/4 7/4 6/3         61: 23/17 9/8 
 15) 62: 3/1 6/0                 21: 8/6 6/5 
 16) 41: 1/0 4/0                 11: 17/16 8/7 7/6 6/5
 17) 65: 6/1 6/0                 62: 7/5 16/10 
 18) 22: 5/3 5/3 3/1 3/1         43: 23/20 10/6 
 19) 41: 1/0 4/0                 44: 20/16 16/12 12/8 8/4
 20) 61: 1/0 4/0                 42: 23/19 19/17 
 21) 52: 4/0 4/2                 41: 7/6 17/13 
 22) 63: 3/0 3/0                 53: 13/8 8/5 
 23) 43: 3/0 2/0                 
      Wins 2 points

 Game 3
 gnubg : 2                      root : 1
  1)                             51: 13/8 24/23 
  2) 41: 13/9 24/23              41: 6/2* 2/1* 
  3) 54: 25/21 25/20             61: 23/22 22/16* 
  4) 64: 25/21 20/14             64: 16/10 10/6 
  5) 31: 6/5 8/5                 61: 8/7 13/7 
  6) 53: 14/9 13/10              43: 8/5 5/1 
  7) 41: 6/5 13/9                63: 24/18 18/15* 
  8) 43: 25/21 13/10*            54: 25/21 13/8 
  9) 51: 9/4* 5/4                65: 
 10) 44: 13/9 10/6 6/2 6/2       53: 25/22 8/3 
 11) 53: 21/16 16/13             32: 3/1 6/3 
 12)  Doubles => 2                Drops
      Wins 1 point

 Game 4
 gnubg : 3                      root : 1
  1) 65: 24/18 18/13             63: 13/10 24/18 
  2) 61: 13/7* 8/7               43: 25/21 24/21 
  3) 41: 13/9 9/8                51: 6/5 10/5 
  4) 61: 24/18 8/7               33: 13/10 13/10 10/7* 10/7
  5) 64: 25/21 21/15             33: 13/10* 13/10 6/3 6/3
  6) 52: 25/23 13/8               Doubles => 2
  7)  Drops                       Wins 1 point 

)rec";

// The same games from gnubg_7point.sgf (`save match`), the analysis taken out (the A, DA, GS and MR
// properties) but for the first node's first two values.
constexpr std::string_view GNUBG_SGF =
    R"rec((;FF[4]GM[6]CA[UTF-8]AP[GNU Backgammon:1.07.001]MI[length:7][game:0][ws:0][bs:0]PW[gnubg]PB[root]DT[2026-12-13]RU[Crawford]RE[B+1]
;B[63aggj]A[0][aggj E ver 3 0.510643 0.125819 0.005317 0.136383 0.004474 0.020520 0C 0 1 0.000000 1]
;W[65xrrm]
;B[11jkklstst]
;W[62xvvp]
;B[21qrln]
;W[31fehe]
;B[32nplo]
;W[53yvmh]
;B[63svpv]
;W[64yuuo]
;B[32yblo]
;W[54yuup]
;B[32bdlo]
;W[62pjjh]
;B[41opqu]
;W[65famg]
;B[33ycdggjru]
;W[43]
;B[61jkkq]
;W[52ywfa]
;B[double]
;W[drop])
(;FF[4]GM[6]CA[UTF-8]AP[GNU Backgammon:1.07.001]MI[length:7][game:1][ws:0][bs:1]PW[gnubg]PB[root]RU[Crawford]RE[W+2R]
;W[65xrrm]
;B[21lnst]
;W[54xtto]
;B[66]
;W[double]
;B[take]
;W[65oimh]
;B[51yest]
;W[21hgig]
;B[21lnst]
;W[65mgmh]
;B[41qrnr]
;W[53fchc]
;B[63lrru]
;W[42hdfd]
;B[52nssu]
;W[21gefe]
;B[55]
;W[63mggd]
;B[11yaababab]
;W[54mhmi]
;B[64lrrv]
;W[52hcca]
;B[32qssv]
;W[52hchf]
;B[11lmmnnoop]
;W[33ifgdgdfc]
;B[61bhpq]
;W[62cafz]
;B[21qsst]
;W[41azdz]
;B[11hiqrrsst]
;W[65fafz]
;B[62rtio]
;W[22ececcaca]
;B[43beos]
;W[41azdz]
;B[44eiimmqqu]
;W[61azdz]
;B[42bffh]
;W[52dzdb]
;B[41rshl]
;W[63czcz]
;B[53lqqt]
;W[43czbz])
(;FF[4]GM[6]CA[UTF-8]AP[GNU Backgammon:1.07.001]MI[length:7][game:2][ws:2][bs:1]PW[gnubg]PB[root]RU[Crawford]RE[W+1]
;B[51lqab]
;W[41mixw]
;B[41swwx]
;W[54yuyt]
;B[61bcci]
;W[64yutn]
;B[64ioos]
;W[31fehe]
;B[61qrlr]
;W[53nimj]
;B[43qttx]
;W[41femi]
;B[63aggj]
;W[43yumj]
;B[54ydlq]
;W[51ided]
;B[65]
;W[44mijffbfb]
;B[53ycqv]
;W[53uppm]
;B[32vxsv]
;W[double]
;B[drop])
(;FF[4]GM[6]CA[UTF-8]AP[GNU Backgammon:1.07.001]MI[length:7][game:3][ws:3][bs:1]PW[gnubg]PB[root]RU[Crawford]RE[B+1]
;W[65xrrm]
;B[63loag]
;W[61mghg]
;B[43ydad]
;W[41miih]
;B[51stot]
;W[61xrhg]
;B[33lolooror]
;W[64yuuo]
;B[33lolosvsv]
;W[52ywmh]
;B[double]
;W[drop])
)rec";

// money.mat: a money session ("0 point match"): a double, a beaver and a raccoon (which GNU
// Backgammon writes as a second beaver) and a resignation; a double dropped; a game left
// unfinished.
constexpr std::string_view MONEY_MAT = R"rec(; [EventDate "2026.12.13"]

 0 point match

 Game 1
 gnubg : 0                      root : 0
  1) 41: 13/9 24/23              65: 24/18 18/13 
  2) 21: 9/7 8/7                 44: 13/9 13/9 9/5 9/5
  3)  Doubles => 2                Beavers => 4
  4)  Beavers => 8               
      Wins 8 points

 Game 2
 gnubg : 4                      root : 0
  1) 63: 24/18 13/10             61: 13/7* 8/7 
  2) 11: 25/24 24/23 6/5 6/5      Doubles => 2
  3)  Drops                       Wins 1 point 

 Game 3
 gnubg : 4                      root : 1
  1)                             53: 8/3 6/3 
  2) 11: 8/7 8/7 6/5 6/5         33: 24/21 24/21 8/5 8/5
  3) 42: 13/9 9/7                32: 13/10 13/11 
)rec";

// The same session from money.sgf, the statistics (GS) taken out.
constexpr std::string_view MONEY_SGF =
    R"rec((;FF[4]GM[6]CA[UTF-8]AP[GNU Backgammon:1.07.001]MI[length:0][game:0][ws:0][bs:0]PW[gnubg]PB[root]DT[2026-12-13]RE[W+4R]
;W[41mixw]
;B[65aggl]
;W[21ighg]
;B[44lplpptpt]
;W[double]
;B[double]
;W[double])
(;FF[4]GM[6]CA[UTF-8]AP[GNU Backgammon:1.07.001]MI[length:0][game:1][ws:4][bs:0]PW[gnubg]PB[root]RE[B+1]
;W[63xrmj]
;B[61lrqr]
;W[11yxxwfefe]
;B[double]
;W[drop])
(;FF[4]GM[6]CA[UTF-8]AP[GNU Backgammon:1.07.001]MI[length:0][game:2][ws:4][bs:1]PW[gnubg]PB[root]
;B[53qvsv]
;W[11hghgfefe]
;B[33adadqtqt]
;W[42miig]
;B[32loln])
)rec";

// resign.mat: game 1 ends with a roll not yet moved ("32: ") and a resignation; game 2 stops at a
// roll not yet moved, the file's last line, with no line end.
constexpr std::string_view RESIGN_MAT = R"rec(; [EventDate "2026.12.13"]

 3 point match

 Game 1
 gnubg : 0                      root : 0
  1) 21: 13/11 6/5               41: 24/20* 24/23 
  2) 32: 25/22 13/11             65: 20/15 15/9 
  3) 31: 24/21 22/21             32: 
      Wins 1 point

 Game 2
 gnubg : 1                      root : 0
  1)                             61: 13/7 8/7 
  2) 53: 8/3 6/3                 61: 13/7 6/5 
  3) 66: )rec";

// The same from resign.sgf: a roll not yet moved is PL[B]DI[32] (and, in a game not over, a move
// node of the same dice after it: one roll).
constexpr std::string_view RESIGN_SGF =
    R"rec((;FF[4]GM[6]CA[UTF-8]AP[GNU Backgammon:1.07.001]MI[length:3][game:0][ws:0][bs:0]PW[gnubg]PB[root]DT[2026-12-13]RU[Crawford]RE[W+1R]
;W[21mkfe]
;B[41aeab]
;W[32yvmk]
;B[65ejjp]
;W[31xuvu]
;PL[B]DI[32])
(;FF[4]GM[6]CA[UTF-8]AP[GNU Backgammon:1.07.001]MI[length:3][game:1][ws:1][bs:0]PW[gnubg]PB[root]RU[Crawford]
;B[61lrqr]
;W[53hcfc]
;B[61lrst]
;PL[W]DI[66]
;W[66])
)rec";

// game2.sgf, `save game` in resign.sgf's second game: one game tree, numbered 2 by its MI.
constexpr std::string_view GAME2_SGF =
    R"rec((;FF[4]GM[6]CA[UTF-8]AP[GNU Backgammon:1.07.001]MI[length:3][game:1][ws:1][bs:0]PW[gnubg]PB[root]RU[Crawford]
;B[61lrqr]
;W[53hcfc]
;B[61lrst]
;PL[W]DI[66]
;W[66])
)rec";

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
        {mat_game(1, "      Wins 1 point\n"), "1:2: game 1 has no opening roll"},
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
         {"4:3: row 3 out of sequence: row 2 expected"}},
        {head + row1 + "  2) 62: 24/18 13/11             6-4: 24/18 13/9\n",
         {"4:34: \"6-4: 24/18 13/9\": neither a roll (two dice 1 to 6 and a colon, as \"53:\") "
          "nor an action"}},
        {head + row1 + "  2) 72: 13/6 13/11\n", {"4:6: \"72\": a die is 1 to 6"}},
        {" Game 1\n" + row1, {"1:2: game 1 has no line naming its players with their scores"}},
        {head + row1 + "  2) 53: 8/3 6/3\n  3) 64: 24/18 13/9              21: 13/11 6/5\n",
         {"5:3: row 3 follows a row whose right cell is empty",
          "5:6: the same player rolls twice in a row"}},
        {head + row1 + "  2)                             53: 8/3 6/3\n",
         {"4:3: row 2 has an empty left cell within the game",
          "4:34: the same player rolls twice in a row"}},
        {head + row1 + "  2)  Doubles => 2                53: 8/3 6/3\n",
         {"4:35: a roll while a double waits for its answer"}},
        {head + "  1) 33: 8/5(2) 6/3(2)           42: 8/4 6/4\n",
         {"3:6: an opening roll can't be a double (a tie is rolled again and not recorded)"}},
        {head + row1 + "  2) 53: 8/3 6/3   64: 24/18 13/9   21: 13/11 6/5\n",
         {"4:37: row 2 holds more than two cells: \"21: 13/11 6/5\""}},
        {head + row1 + "     53: 8/3 6/3\n",
         {"4:6: \"53: 8/3 6/3\": neither a row of game 1 nor its result"}},
        {row1 + head + row1, {"1:3: a row before any game"}},
        {head + row1 + "      Wins 1 point\n Game 3\n alice : 1    bob : 0\n" + row1,
         {"5:2: game 3 follows game 1: a game is missing or out of place"}},
        {head + row1 + " Game 2\n alice : 1    bob : 0\n" + row1,
         {"1:2: game 1 has no result, yet another game follows it"}},
        {sgf + "RE[W+1];W[31])(;GM[6]PW[a]PB[b];B[42]",
         {"1:32: a game tree that never ends (no ')')"}},
        {sgf + ";W[31", {"1:20: a property value that never ends (no ']')"}},
        {sgf + ";W[31]))", {"1:25: \")\": a ')' with no '(' before it"}},
        {sgf + ";W[31];B[42];B[53])", {"1:33: the same player rolls twice in a row"}},
        {sgf + ";W[31](;B[42])(;B[53]))",
         {"1:24: a variation (a second line of play) is not read"}},
        {sgf + ";W[31];B[resign])",
         {"1:27: \"B[resign]\": neither a roll (two dice 1 to 6 first) nor a cube action"}},
        {sgf + ";W[71ab])", {"1:21: \"71\": a die is 1 to 6"}},
        {"(;GM[1]PW[a]PB[b];W[31])", {"1:6: \"GM[1]\": not a backgammon game (GM[6])"}},
        {"(;GM[6]PW[a];W[31])", {"1:1: game 1 does not name both players (PW, PB)"}},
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
