#!/usr/bin/env bash
# Match records replayed into the real GNU Backgammon (Debian's gnubg) on a throwaway Xvfb, and
# the match gnubg saves read back game by game.
#   match_case.sh CASE DICEFEEDER
# round_trip_mat, round_trip_sgf: gnubg plays a match against itself in text mode with its own
#   dice and exports it (.mat) and saves it (SGF); a fresh gnubg, the same players with manual
#   dice, plays the match again in its window with the feeder entering the record's dice, and
#   showing its moves (--moves). The match it saves must be the original move for move: the same
#   games, dice, moves and cube actions. The feeder's lines of the record's moves are those of
#   --check --moves, each once and in order, each roll's play after its roll's line and before the
#   next roll's, with its dice; from the SGF, the plays are the .mat's in the usual notation.
# round_trip_galaxy, round_trip_studio: the same, from the .mat written as Backgammon Galaxy and
#   Backgammon Studio write theirs (restyle): the last game's result a resignation row, "Losses 4
#   point" with "Wins 4 point" far to the right (Galaxy); the results on numbered rows of their own
#   and a last row with nothing but its number (Studio).
# game_ends_sooner: a person (player 1) resigns game 1 of that record while the record's game 1
#   has rolls left: the next opening roll's dialog starts the record's game 2, and gnubg's game 2
#   starts with the record's game-2 opening.
# record_runs_out: a record whose game 1 was cut short: its rolls run out while gnubg's game 1
#   goes on; the feeder says so once and enters nothing more until game 2's opening dialog; the
#   person enters the rest by hand, resigns, and game 2 goes on from the record.
# person_real_record: a real Backgammon Galaxy record with --moves, a person playing one side as
#   gnubg's hint has it (not as recorded): once each play is made, the next roll's dialog brings
#   the record's play of the roll before it.
set -euo pipefail

case_name=$1
feeder=$(realpath "$2")

here=$(cd "$(dirname "$0")" && pwd)
source "$here/../e2e/lib.sh"
source "$here/gnubg.sh"

for program in "$gnubg_program" xdotool xprop xwininfo import convert script; do
    command -v "$program" >/dev/null ||
        fail "no $program (Debian packages gnubg xdotool x11-utils imagemagick bsdutils)"
done

# ---- The players and the rules ----

# What decides play, alike in text mode, where the original match is played, and in the window,
# where it is played again: both players gnubg, choosing moves and cube actions at 0 plies without
# noise (the same position gives the same play); the cube in use; the Crawford rule. These are
# gnubg's defaults but for the plies, in both modes, when each starts from a fresh home (its
# settings saved by each mode differ only in the main window's geometry); they are written out so
# that neither depends on that. The match's length is typed with `new match`.
play_rules='set cube use on\nset automatic crawford on
set player 0 chequerplay evaluation plies 0\nset player 1 chequerplay evaluation plies 0
set player 0 chequerplay evaluation noise 0\nset player 1 chequerplay evaluation noise 0
set player 0 cubedecision evaluation plies 0\nset player 1 cubedecision evaluation plies 0
set player 0 cubedecision evaluation noise 0\nset player 1 cubedecision evaluation noise 0\n'
both_gnubg='set player 0 gnubg\nset player 1 gnubg\n'

# In the window: manual dice; messages into gnubg's message panel, where a message of more than
# one line (a new match's) would otherwise wait in a box for its OK; no animation and no pause
# between plays; the Stop button without a question (save_match).
window_settings='set rng manual\nset message on\nset gui animation none\nset delay 0
set warning stop off\nset automatic game on\n'

# The original match: the seed and length give 3 games, 62 rolls and 3 doubles (player 1 doubles
# and player 0 drops; player 0 doubles and player 1 drops; player 1 doubles, player 0 takes and
# loses a gammon, 4 points, the match).
seed=35
length=5

# make_original: gnubg in text mode plays the match against itself with its own dice from the
# seed, exports it ($work/original.mat) and saves it ($work/original.sgf). Its home is its own.
make_original() {
    local home="$work/text_home" started
    started=$(date +%s%3N)
    mkdir -p "$home"
    printf '%b' "set rng mersenne\nset seed $seed\nset display off\n$both_gnubg$play_rules
new match $length\nexport match mat $work/original.mat\nsave match $work/original.sgf\n" |
        HOME=$home "$gnubg_program" -t -q >"$work/text_mode.log" 2>&1 ||
        fail "gnubg in text mode failed: $(tail -n 3 "$work/text_mode.log")"
    if [ ! -s "$work/original.mat" ] || ! sgf_complete "$work/original.sgf"; then
        fail "gnubg in text mode wrote no match: $(tail -n 3 "$work/text_mode.log")"
    fi
    echo "gnubg played the original match in text mode in $(since "$started") ms"
}

# restyle STYLE: gnubg's .mat (on standard input) as Backgammon Galaxy (galaxy) or Backgammon
# Studio (studio) writes its records: their tags; a result on a line of its own becomes, for
# Galaxy, a row of the loser's resignation with the winner's result far to its right (unless it
# follows a dropped double), for Studio, a numbered row of its own, in the winner's cell, and a
# last row with nothing but its number. The rolls and cube actions stay as they are.
restyle() {
    awk -v style="$1" '
        BEGIN {
            if (style == "galaxy")
                print "; [Site \"BackgammonGalaxy\"]\n; [Match ID \"35\"]\n; [CubeLimit \"1024\"]"
            else
                print "; [Site \"Backgammon Studio\"]\n; [Match ID \"35\"]"
        }
        /^ *[0-9]+\)/ { row = $1 + 0 }
        /^ +Wins [0-9]+ points?/ && !(style == "galaxy" && previous ~ /Drops/) {
            points = $2; left = match($0, /[^ ]/) < 20
            if (style == "galaxy")
                printf "%3d)  %-62sWins %d point\n", row + 1, "Losses " points " point", points
            else
                printf "%3d) %s%s\n%3d)\n", row + 1, left ? " " : sprintf("%30s", ""),
                    "Wins " points " point", row + 2
            next
        }
        { print; if (NF) previous = $0 }'
}

# ---- The match gnubg saves, play by play ----

# match_plays SGF: gnubg's record of a match (or of a game), one line a fact, tab-separated, the
# record's game first (1, 2, ...), in the order of play:
#   G score W-B          the score before the game (player 0's, then player 1's)
#   G roll P DD POS MOVE a roll DD of P (player0 or player1, larger die first) and its move, MOVE
#                        as gnubg writes it; POS the position after it (or "rolled", a roll not
#                        yet moved)
#   G cube P ACTION      double, take, drop, ...
#   G result R           the game's result as gnubg writes it (W+1, B+4, W+1R for a
#                        resignation, ...), when it is over
# The position is followed from each game's start: the same move written in another order of its
# checkers' steps (13/8 8/2 or 13/7 7/2, without a hit on the way) leaves the same position. Fails
# on a step from a point where the player has no checker or onto a point the other holds.
match_plays() {
    tr -d '\n' <"$1" |
        grep -oE '\(;FF\[|MI(\[[^]]*\])+|RE\[[^]]*\]|;PL\[[BW]\]DI\[[1-6]{2}\]|;[BW]\[[^]]*\]' |
        awk -v sgf="$1" '
            BEGIN { OFS = "\t"; letters = "abcdefghijklmnopqrstuvwx" }
            function start(  i) {
                end_game(); game++
                for (i = 0; i < 24; i++) board[i] = 0
                # player0 (W, counted +) and player1 (B, counted -) on their 24, 13, 8 and 6
                # points; the letters a to x are player0 points 1 to 24, y the bar, z off.
                board[23] = 2; board[12] = 5; board[7] = 3; board[5] = 5
                board[0] = -2; board[11] = -5; board[16] = -3; board[18] = -5
                bar["W"] = bar["B"] = off["W"] = off["B"] = 0
            }
            function who(c) { return c == "W" ? "player0" : "player1" }
            function bad(why) {
                printf "%s, game %d: %s\n", sgf, game, why > "/dev/stderr"; failed = 1; exit 1
            }
            function step(p, from, to,  s, i) {
                s = p == "W" ? 1 : -1
                if (from == "y") {
                    if (bar[p] < 1) bad("from the bar without a checker there: " $0)
                    bar[p]--
                } else {
                    i = index(letters, from) - 1
                    if (i < 0 || board[i] * s < 1) bad("a step from an empty point: " $0)
                    board[i] -= s
                }
                if (to == "z") { off[p]++; return }
                i = index(letters, to) - 1
                if (i < 0 || board[i] * s < -1) bad("a step onto a point held: " $0)
                if (board[i] == -s) { board[i] = 0; bar[p == "W" ? "B" : "W"]++ }
                board[i] += s
            }
            function position(  i, text) {
                text = bar["W"] "/" bar["B"] "/" off["W"] "/" off["B"]
                for (i = 0; i < 24; i++) text = text "," board[i]
                return text
            }
            # The game in hand is over: its roll not yet moved, if any, then its result.
            function end_game() {
                flush()
                if (result != "") print game, "result", result
                result = ""
            }
            function flush() {
                if (pending != "")
                    print game, "roll", who(substr(pending, 1, 1)), substr(pending, 2), "rolled", ""
                pending = ""
            }
            /^\(;FF/ { start(); next }
            /^MI/ { match($0, /\[ws:[0-9]+\]/); ws = substr($0, RSTART + 4, RLENGTH - 5)
                    match($0, /\[bs:[0-9]+\]/); bs = substr($0, RSTART + 4, RLENGTH - 5)
                    print game, "score", ws "-" bs; next }
            /^RE/ { result = substr($0, 4, length($0) - 4); next }
            /^;PL/ { flush(); pending = substr($0, 5, 1) substr($0, 10, 2); next }
            {
                p = substr($0, 2, 1); value = substr($0, 4, length($0) - 4)
                if (value !~ /^[1-6][1-6]/) { flush(); print game, "cube", who(p), value; next }
                dice = substr(value, 1, 2); move = substr(value, 3)
                if (pending != p dice) flush()
                pending = ""
                # Each step of a checker is two letters, from and to: "mh" is 13/8 for player0.
                if (length(move) % 2) bad("a move of odd length: " $0)
                for (i = 1; i < length(move); i += 2)
                    step(p, substr(move, i, 1), substr(move, i + 1, 1))
                print game, "roll", who(p), dice, position(), move
            }
            END { if (!failed) end_game() }' ||
        fail "can't follow the moves of $(basename "$1")"
}

# matches_differ ORIGINAL REPLAY: for two matches as match_plays gives them, nothing when they
# are the same fact for fact, however a move is written; else one line on the first difference.
matches_differ() {
    awk -F'\t' '
        # All but how the move is written.
        function key(line,  f) {
            split(line, f, "\t"); return f[1] " " f[2] " " f[3] " " f[4] " " f[5]
        }
        function shown(line,  f) {
            if (line == "") return "nothing more"
            split(line, f, "\t")
            if (f[2] == "roll" && f[5] == "rolled") return f[3] " " f[4] ", not moved"
            if (f[2] == "roll") return f[3] " " f[4] ", move " (f[6] == "" ? "none" : f[6])
            return f[2] " " f[3] (f[4] == "" ? "" : " " f[4])
        }
        NR == FNR { a[++n] = $0; next }
        { b[++m] = $0 }
        END {
            for (i = 1; i <= n || i <= m; i++) {
                split(i <= n ? a[i] : b[i], f, "\t")
                if (f[1] != game) { game = f[1]; play = 0 }
                if (f[2] == "roll" || f[2] == "cube") play++
                if (key(a[i]) == key(b[i])) continue
                printf "game %d, %s: the original has %s, the replay %s\n", game,
                    f[2] == "roll" || f[2] == "cube" ? "play " play : "after play " play,
                    shown(a[i]), shown(b[i])
                exit
            }
        }' "$1" "$2"
}

# figures PLAYS: "3 games, 62 rolls, 58 moves, 6 cube actions" of a match as match_plays gives it
# (a roll that could not be moved is no move; a double and its answer are two cube actions).
figures() {
    awk -F'\t' '{ games[$1] = 1 } $2 == "roll" { rolls++; if ($6 != "") moves++ }
                $2 == "cube" { cube++ }
                END { printf "%d games, %d rolls, %d moves, %d cube actions\n",
                      length(games), rolls, moves, cube }' "$1"
}

# plays_of PLAYS: the rolls of a match as match_plays gives it, one "G: player1 52" a line, and
# each game's result, "G: result W+1R".
plays_of() {
    awk -F'\t' '$2 == "roll" { print $1 ": " $3 " " $4 }
                $2 == "result" { print $1 ": result " $3 }' "$1"
}

# ---- gnubg in its window ----

# start_window_gnubg PLAYERS: gnubg in its window with the window settings, the play rules and
# then PLAYERS' lines; its main window in $main.
start_window_gnubg() {
    start_gnubg "$window_settings$play_rules$1"
    main=$(wait_for_window 'GNU Backgammon' 60) || fail "gnubg showed no main window"
}

# start_replay RECORD [ARGUMENT...]: the feeder replaying RECORD (with the ARGUMENTs), once it
# has said what it loaded; its lines in $work/out.
start_replay() {
    local record=$1
    shift
    (cd "$work/run" && exec "$feeder" "$@" "$record" >"$work/out") &
    feeder_pid=$!
    pids+=("$feeder_pid")
    wait_for "$work/out" '^Match record .*Waiting for the dice dialog' 1 15
}

# save_match SGF SECONDS: gnubg's record of the match saved to SGF (`save match`), once gnubg has
# written all of it. gnubg takes the command once the match is over or a person is to play; a
# dice dialog waiting, while it plays itself, for a roll the record does not have (a replay out of
# step) holds it, and this frees it as save_self_play does for a game: Escape on a dialog in view
# for half a second, then the Stop button of the main window. Fails after SECONDS.
save_match() {
    local sgf=$1 deadline=$((SECONDS + $2)) dialog seen="" shown_at=0 now closed=0 stopped_at=0 at
    gnubg_command "save match $sgf"
    gnubg_command "export position text $work/saved.txt"
    until grep -q 'Output generated' "$work/saved.txt" 2>/dev/null && sgf_complete "$sgf"; do
        gnubg_running || fail "gnubg ended before it saved the match: $(gnubg_last_words)"
        [ $SECONDS -lt $deadline ] ||
            fail "gnubg saved no match in $2 s ($closed dice dialogs closed by Escape)"
        dialog=$(visible_window 'GNU Backgammon - Dice' || true)
        now=$(date +%s%3N)
        if [ -n "$dialog" ]; then
            if [ "$dialog" != "$seen" ]; then
                seen=$dialog shown_at=$now
            elif ((now - shown_at >= 500)); then
                press_keys "$dialog" Escape
                closed=$((closed + 1)) shown_at=$now
            fi
        elif ((closed && now - stopped_at >= 1000)); then
            at=$(stop_button "$main")
            if [ -n "$at" ]; then
                click_in "$main" "${at% *}" "${at#* }"
                stopped_at=$now
            fi
        fi
        sleep 0.05
    done
}

# ---- A person's side: player 1, asking for each roll in gnubg's window ----

person=$(id -un) # gnubg names player 1 after the login
person_side="set player 0 gnubg\nset player 1 human\nset automatic roll off
set evaluation chequerplay evaluation plies 0\n"

# person_rolls NAME: once gnubg waits for the person, the person asks for a roll with the roll
# key, Ctrl+R, in gnubg's main window.
person_rolls() {
    at_prompt "to_roll_$1"
    press_keys "$main" ctrl+r
}

# enter_by_hand ROLL: a person enters ROLL (larger die first) into the later roll's dialog that
# shows, with a click in its cell. The dialog must first stay in view, untouched, for a second:
# the feeder looks at a dialog as it shows and again each second, so a roll it entered there
# would have closed it. The cell follows from the dialog's height H, as the screenshots in
# tests/unit/pictures measure it (no window manager): dice of d = 7 (H - 60) / 54 pixels, cells
# 2d x d, the first at (70 + (d - 28) / 7, 23 + (d - 28) / 7), a pitch of 2d + d / 7 across and
# d + 2d / 7 down; the column is the larger die.
enter_by_hand() {
    local roll=$1 dialog shown height d x y deadline
    dialog=$(wait_for_window 'GNU Backgammon - Dice' 30) ||
        fail "no dice dialog came for the roll $roll to be entered by hand (one entered already?)"
    shown=$(date +%s%3N)
    while (($(since "$shown") < 1000)); do
        gnubg_running || fail "gnubg ended: $(gnubg_last_words)"
        [ "$(visible_window 'GNU Backgammon - Dice')" = "$dialog" ] ||
            fail "the dice dialog for $roll closed before it was entered by hand: a roll went in"
        sleep 0.05
    done
    height=$(window_size "$dialog")
    height=${height#*x}
    d=$((7 * (height - 60) / 54))
    x=$((70 + (d - 28) / 7 + (${roll:0:1} - 1) * (2 * d + d / 7) + d))
    y=$((23 + (d - 28) / 7 + (${roll:1:1} - 1) * (d + 2 * d / 7) + d / 2))
    click_in "$dialog" "$x" "$y"
    deadline=$((SECONDS + 10))
    while [ "$(visible_window 'GNU Backgammon - Dice')" = "$dialog" ]; do
        [ $SECONDS -lt $deadline ] || fail "the dice dialog did not take the click on $roll"
        sleep 0.05
    done
}

# ---- The record's moves (--moves) ----

# usual_notation: the plays of GNU Backgammon's .mat (on standard input) as the usual notation
# writes them: the bar for 25, off for 0; a match's last result without "and the match".
usual_notation() {
    sed -E 's#([ :])25/#\1bar/#g; s#/0(\*?)( |$)#/off\1\2#g; s# and the match$##'
}

# moves_in_step RECORD [SAME_AS]: the feeder's lines of the record's moves are those of
# --check --moves on RECORD (and, as the usual notation writes them, on the .mat SAME_AS), each
# once and in order; each roll's play comes after its roll's "Rolled" line and before the next
# one, with its dice (in either order).
moves_in_step() {
    local shown
    (cd "$work/run" && exec "$feeder" --check --moves "$1" </dev/null) |
        grep '^In the record: ' >"$work/record_moves" || fail "--check --moves gave no moves"
    shown=$(grep '^In the record: ' "$work/out" || true)
    [ "$shown" = "$(cat "$work/record_moves")" ] ||
        fail "the record's moves shown differ from --check --moves: $(diff <(echo "$shown") \
            "$work/record_moves" | head -n 5 | tr '\n' ' ')"
    if [ -n "${2:-}" ]; then
        (cd "$work/run" && exec "$feeder" --check --moves "$2" </dev/null) |
            grep '^In the record: ' | usual_notation >"$work/mat_moves"
        diff -q "$work/record_moves" "$work/mat_moves" >/dev/null ||
            fail "the SGF's plays differ from the .mat's: $(diff "$work/record_moves" \
                "$work/mat_moves" | head -n 5 | tr '\n' ' ')"
    fi
    awk 'function sorted(d) {
            return substr(d, 1, 1) > substr(d, 2, 1) ? d : substr(d, 2, 1) substr(d, 1, 1)
        }
        /^Rolled: / { rolled++; dice = sorted($2); next }
        /^In the record: / && match($0, / [1-6][1-6]: /) {
            played++
            if (played != rolled || sorted(substr($0, RSTART + 1, 2)) != dice) {
                print "play " played " after " rolled " rolls (" dice "): " $0; exit 1
            }
        }
        END { if (played != rolled) { print played " plays shown for " rolled " rolls"; exit 1 } }' \
        "$work/out" >"$work/moves_check" || fail "$(cat "$work/moves_check")"
    echo "the record's moves: $(wc -l <"$work/record_moves") lines, every play after its roll"
}

# ---- The cases ----

# show_lines [runs]: the feeder's lines, as it printed them; with "runs", each run of its roll
# lines on one line.
show_lines() {
    echo "the feeder's lines:"
    awk -v runs="${1:-}" '
        runs != "" && /^Rolled: / { rolls = rolls (rolls == "" ? "Rolled: " : "") $2 " "; next }
        { if (rolls != "") print "  " rolls; rolls = ""; print "  " $0 }
        END { if (rolls != "") print "  " rolls }' "$work/out"
}

# round_trip FORM [STYLE]: the original match played again in gnubg's window from its record in
# FORM (mat or sgf; the .mat restyled as STYLE writes it), with --once; the match gnubg saves must
# be the original.
round_trip() {
    local record="$work/original.$1" started status=0 difference
    make_original
    if [ -n "${2:-}" ]; then
        record="$work/$2.mat"
        restyle "$2" <"$work/original.mat" >"$record"
        echo "the record as $2 writes it, its result rows:" \
            "$(grep -cE 'Losses|^ +[0-9]+\) +(Wins|$)' "$record")"
    fi
    match_plays "$work/original.sgf" >"$work/original.plays"
    local original
    original=$(figures "$work/original.plays")
    echo "the original: $original"
    awk -F'\t' '{ g[$1] = 1 } $2 == "cube" { c++ } END { exit !(length(g) >= 3 && c >= 1) }' \
        "$work/original.plays" ||
        fail "gnubg's match from seed $seed is not 3 games or more with a double: $original"
    (cd "$work/run" && exec "$feeder" --check "$record" </dev/null) >"$work/check" ||
        fail "--check found fault with the record: $(cat "$work/check")"
    echo "--check: $(tail -n 1 "$work/check")"

    SCREEN=1600x1200x24 start_x
    start_window_gnubg "$both_gnubg"
    start_replay "$record" --once --moves
    started=$(date +%s%3N)
    gnubg_command "new match $length"
    local deadline=$((SECONDS + 90))
    while kill -0 "$feeder_pid" 2>/dev/null && [ $SECONDS -lt $deadline ]; do
        gnubg_running || fail "gnubg ended during the replay: $(gnubg_last_words)"
        sleep 0.05
    done
    local ended=yes
    kill -0 "$feeder_pid" 2>/dev/null && ended=no
    echo "the replay took $(since "$started") ms; the feeder ended: $ended"
    save_match "$work/replay.sgf" 60
    match_plays "$work/replay.sgf" >"$work/replay.plays"
    difference=$(matches_differ "$work/original.plays" "$work/replay.plays")
    show_lines runs
    [ -z "$difference" ] || fail "gnubg's match differs from the original: $difference"
    [ "$ended" = yes ] || fail "the feeder did not end in 90 s"
    wait "$feeder_pid" || status=$?
    [ "$status" = 0 ] || fail "dicefeeder --once ended with status $status"
    [ "$(tail -n 1 "$work/out")" = 'End of the record: every roll has gone in' ] ||
        fail "the feeder's last line is $(tail -n 1 "$work/out")"
    local rolls
    rolls=$(grep -c '^Rolled: ' "$work/out")
    [ "$rolls" = "$(awk -F'\t' '$2 == "roll"' "$work/original.plays" | wc -l)" ] ||
        fail "the feeder printed $rolls rolls; the original has $original"
    moves_in_step "$record" "$([ "$1" = sgf ] && echo "$work/original.mat")"
    echo "compared with the original, from its .$1: $(figures "$work/replay.plays"): the same"
}

# first_four_rolls: game 1's first four rolls go in: the opening, won by the person, and the
# person's next roll (asked for with Ctrl+R), each moved by the person; gnubg's two between.
first_four_rolls() {
    rolled 1
    person_moves 1
    rolled 2
    person_rolls 3
    rolled 3
    person_moves 3
    rolled 4
}

# person_case RECORD: gnubg in its window, the person player 1, the feeder replaying RECORD (with
# the further arguments), and a new match begun.
person_case() {
    SCREEN=1600x1200x24 start_x
    start_window_gnubg "$person_side"
    start_replay "$@"
    gnubg_command "new match $length"
}

# expect_plays PLAYS LINE...: gnubg's saved match, as plays_of gives it, is the LINEs.
expect_plays() {
    local file=$1 saved
    shift
    saved=$(plays_of "$file")
    echo "gnubg's saved match: $(echo "$saved" | tr '\n' ';' | sed 's/;/; /g')"
    [ "$saved" = "$(printf '%s\n' "$@")" ] ||
        fail "gnubg's saved match is not: $(printf '%s; ' "$@")"
}

# game_ends_sooner: the original record; the person resigns game 1 after 4 of its 8 rolls. The
# next opening roll's dialog gets the record's game-2 opening, the person's (65), and the game
# goes on with game 2's rolls.
game_ends_sooner() {
    make_original
    match_plays "$work/original.sgf" >"$work/original.plays"
    local head
    head=$(plays_of "$work/original.plays" |
        awk -F': ' '$2 ~ /^result/ { next } $1 == 1 && ++one <= 5 || $1 == 2 && ++two <= 2')
    [ "$head" = "1: player1 52
1: player0 22
1: player1 21
1: player0 55
1: player1 41
2: player1 65
2: player0 55" ] || fail "gnubg's match from seed $seed does not start as this case expects:" \
        "$(echo "$head" | tr '\n' ';')"

    person_case "$work/original.mat"
    first_four_rolls
    at_prompt resign
    gnubg_command 'resign normal'
    rolled 5
    person_moves 5
    rolled 6
    at_prompt end
    stop_feeder
    save_match "$work/replay.sgf" 30
    show_lines
    expect_lines "Game 1 of the record starts: gnubg 0, $person 0 (5 point match)" \
        'Rolled: 25 ' 'Rolled: 22 ' 'Rolled: 21 ' 'Rolled: 55 ' \
        "Game 2 of the record starts: gnubg 0, $person 1 (5 point match)" \
        'Rolled: 56 ' 'Rolled: 55 '
    match_plays "$work/replay.sgf" >"$work/replay.plays"
    expect_plays "$work/replay.plays" '1: player1 52' '1: player0 22' '1: player1 21' \
        '1: player0 55' '1: result W+1R' '2: player1 65' '2: player0 55'
}

# A record whose game 1 was cut short after 4 rolls (bob resigned), marked with its result, and
# whose game 2, alice's opening 31 and bob's 64, is the record's end.
CUT_SHORT_RECORD=' 5 point match

 Game 1
 alice : 0                          bob : 0
  1)                                52: 13/8 24/22
  2) 22: 13/11 13/11 6/4 6/4        21: 24/22 6/5
  3) 55: 11/6 11/6 6/1 6/1
      Wins 1 point

 Game 2
 alice : 1                          bob : 0
  1) 31: 8/5 6/5                    64: 24/18 13/9
'

# record_runs_out: the record above, with --once; the person plays bob. Once game 1's 4 rolls have
# gone in, the person's roll finds the record out of rolls for it: the feeder says so once and
# enters nothing, into that dialog or gnubg's next; the person enters both rolls by hand, then
# resigns. Game 2 starts from the record's opening and the feeder ends at its last roll.
record_runs_out() {
    printf '%s' "$CUT_SHORT_RECORD" >"$work/run/cut.mat"
    (cd "$work/run" && exec "$feeder" --check cut.mat </dev/null) >"$work/check" ||
        fail "--check found fault with the record: $(cat "$work/check")"
    echo "--check:"
    sed 's/^/  /' "$work/check"

    person_case cut.mat --once
    first_four_rolls
    person_rolls 5
    wait_for "$work/out" '^Game 1 of the record has no more rolls' 1 30
    enter_by_hand 63
    person_moves 5
    enter_by_hand 33
    at_prompt resign
    gnubg_command 'resign normal'
    rolled 5
    person_rolls 7
    patience=30 feeder_ends 0
    at_prompt end
    save_match "$work/replay.sgf" 30
    show_lines
    expect_lines 'Game 1 of the record starts: alice 0, bob 0 (5 point match)' \
        'Rolled: 25 ' 'Rolled: 22 ' 'Rolled: 21 ' 'Rolled: 55 ' \
        'Game 1 of the record has no more rolls: enter the rest yourself' \
        'Game 2 of the record starts: alice 1, bob 0 (5 point match)' \
        'Rolled: 31 ' 'Rolled: 64 ' 'End of the record: every roll has gone in'
    match_plays "$work/replay.sgf" >"$work/replay.plays"
    expect_plays "$work/replay.plays" '1: player1 52' '1: player0 22' '1: player1 21' \
        '1: player0 55' '1: player1 63' '1: player0 33' '1: result W+1R' '2: player0 31' \
        '2: player1 64'
}

# person_real_record: game 1 of a real Galaxy record, the person player 1 (balarau). gnubg
# (lasse) wins the opening with 21 and plays it; the person's roll brings lasse's recorded 21, the
# person moves as the hint has it, gnubg's roll brings balarau's recorded 43, and so on.
person_real_record() {
    cp "$here/../unit/records/dialects/galaxy_resignation.mat" "$work/run/galaxy.mat"
    length=3
    person_case galaxy.mat --moves
    rolled 1
    person_rolls 2
    rolled 2
    person_moves 2
    rolled 3
    person_rolls 4
    rolled 4
    stop_feeder
    show_lines
    expect_lines "The record's moves will be shown: each roll's play once it is made (at the next \
dice dialog), its cube actions and results." \
        'Game 1 of the record starts: lasse 0, balarau 0 (3 point match)' \
        'Rolled: 21 ' 'In the record: lasse 21: 13/11 6/5' \
        'Rolled: 43 ' 'In the record: balarau 43: 24/20 13/10' \
        'Rolled: 43 ' 'In the record: lasse 43: 25/21 8/5' 'Rolled: 44 '
}

started=$(date +%s%3N)
case "$case_name" in
round_trip_mat) round_trip mat ;;
round_trip_sgf) round_trip sgf ;;
round_trip_galaxy) round_trip mat galaxy ;;
round_trip_studio) round_trip mat studio ;;
game_ends_sooner) game_ends_sooner ;;
record_runs_out) record_runs_out ;;
person_real_record) person_real_record ;;
*) fail "no such case" ;;
esac
echo "ok ($case_name) in $(since "$started") ms"
