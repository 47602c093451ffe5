#!/usr/bin/env bash
# Makes the real match records the unit tests of the record reader hold (trimmed) in
# tests/unit/match_record_test.cpp, with Debian's GNU Backgammon (/usr/games/gnubg), into OUT:
#   make_records.sh OUT
# - gnubg_7point.mat, .sgf: gnubg playing itself a 7-point match with the cube, its own dice from
#   a fixed seed, exported (`export match mat`) and saved (`save match`);
# - money.mat, .sgf: a money session with beavers, both sides played by play.py: a double, a
#   beaver and a raccoon, then a resignation; a double dropped; a game left unfinished;
# - resign.mat, .sgf and game2.sgf (`save game`): a 3-point match whose first game ends with a
#   roll not yet moved and a resignation, and whose second is saved with a roll not yet moved.
# Each record is made anew from its seed: the same seed gives the same games (only the date in
# them changes). gnubg_7point.mat and money.sgf are kept beside this script as it made them, for
# the end-to-end case of --check on a match record (tests/e2e/command_case.sh).
set -euo pipefail
out=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
gnubg=/usr/games/gnubg
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT

# Both players gnubg at 0 ply: a match plays itself to its end on `new match`.
HOME=$home "$gnubg" -t -q >/dev/null <<CMDS
set rng mersenne
set seed 1
set display off
set player 0 gnubg
set player 1 gnubg
set player 0 chequerplay evaluation plies 0
set player 1 chequerplay evaluation plies 0
set player 0 cubedecision evaluation plies 0
set player 1 cubedecision evaluation plies 0
new match 7
export match mat $out/gnubg_7point.mat
save match $out/gnubg_7point.sgf
CMDS

common='set rng mersenne;set display off;set player 0 human;set player 1 human'
PLAY="$common;set seed 3;set beavers 3;set jacoby off;new session;turns 4;double;redouble;redouble
      turns 1;resign normal;accept;turns 3;double;drop;turns 5
      export match mat $out/money.mat;save match $out/money.sgf" \
    HOME=$home "$gnubg" -t -q -p "$here/play.py" >/dev/null
PLAY="$common;set seed 11;new match 3;turns 5;roll;resign normal;accept;turns 3;roll
      save game $out/game2.sgf;save match $out/resign.sgf;export match mat $out/resign.mat" \
    HOME=$home "$gnubg" -t -q -p "$here/play.py" >/dev/null
ls "$out"
