// GNU Backgammon's own records, shared by the tests of the reader and of --check.
#pragma once

#include <string_view>

// Real records, made with GNU Backgammon 1.07 (Debian's gnubg) by
// tests/unit/records/make_records.sh, and trimmed where a whole one is not needed.

// Games 1 to 4 of gnubg_7point.mat, gnubg playing itself a 7-point match: player 1 (root)
// starts games 1 and 3, player 0 (gnubg) games 2 and 4; rolls with no move ("66: "), doubles taken
// and dropped, results on rows and on lines of their own, blanks at the ends of lines.
inline constexpr std::string_view GNUBG_MAT = R"rec(; [EventDate "2026.12.13"]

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
inline constexpr std::string_view GNUBG_SGF =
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
inline constexpr std::string_view MONEY_MAT = R"rec(; [EventDate "2026.12.13"]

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
inline constexpr std::string_view MONEY_SGF =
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
inline constexpr std::string_view RESIGN_MAT = R"rec(; [EventDate "2026.12.13"]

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
inline constexpr std::string_view RESIGN_SGF =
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
inline constexpr std::string_view GAME2_SGF =
    R"rec((;FF[4]GM[6]CA[UTF-8]AP[GNU Backgammon:1.07.001]MI[length:3][game:1][ws:1][bs:0]PW[gnubg]PB[root]RU[Crawford]
;B[61lrqr]
;W[53hcfc]
;B[61lrst]
;PL[W]DI[66]
;W[66])
)rec";
