#!/usr/bin/env bash
# One end-to-end case of the command line and of --check: the real dicefeeder in a working
# directory of its own, and for the command line a throwaway Xvfb display with the stand-in
# dialog open, which nothing but feeding may click.
#   command_case.sh CASE DICEFEEDER STANDIN_DIALOG POINTER
set -euo pipefail

case_name=$1
# Absolute, as the cases run them from a working directory of their own; the fourth argument,
# the pointer program, is taken as x11_case.sh takes it and not needed here.
feeder=$(realpath -- "$2")
standin=$(realpath -- "$3")

source "$(dirname "$0")/lib.sh"

# run STATUS STDOUT STDERR ARGUMENT...: dicefeeder started in the working directory with the
# ARGUMENTs, without a terminal of its own (setsid) and with nothing on standard input; it
# printed STDOUT and STDERR and ended with STATUS.
run() {
    local status=0 expected_status=$1 expected_out=$2 expected_err=$3
    shift 3
    (cd "$work/run" && exec timeout 5 setsid -w "$feeder" "$@" >"$work/out" 2>"$work/err" \
        </dev/null) || status=$?
    [ "$status" = "$expected_status" ] || fail "$*: exit status $status, not $expected_status"
    [ "$(cat "$work/out")" = "$expected_out" ] || fail "$*: standard output differs"
    [ "$(cat "$work/err")" = "$expected_err" ] || fail "$*: standard error differs"
}

# lines LINE...: the LINEs, each ended by a line end but the last (as $(...) gives them).
lines() {
    printf '%s\n' "$@" | head -c -1
}

case "$case_name" in
command_line)
    # With a dialog open and a dice file in the working directory, an option prints and ends:
    # no press, no dice file read, no display needed.
    start_x
    start_standin stay mapped
    printf '53 21\n' >"$work/run/dicefile.txt"
    usage=$("$feeder" --help)
    [ "${usage%%$'\n'*}" = 'Usage: dicefeeder [OPTIONS] [DICE_FILE]' ] || fail "no usage: $usage"
    awk 'length($0) >= 80 { print; bad = 1 } END { exit bad }' <<<"$usage" ||
        fail "a usage line too long for an 80-column console"
    for option in --once --game --moves --check --all -v --help --version; do
        grep -q -- "^ *$option\b\|, $option\b" <<<"$usage" || fail "the usage says nothing of $option"
    done
    grep -q '\.mat.*\.sgf' <<<"$usage" || fail "the usage says nothing of match records"
    for option in -h --help; do
        run 0 "$usage" '' "$option"
        run 0 "$usage" '' dicefile.txt "$option"
    done
    # A help or version request wins over the options that go with feeding or checking.
    run 0 "$usage" '' --once --game 2 --help
    run 0 "$usage" '' --all --help
    # /? is Windows' way to ask; here it is a file's name, which the feeder can't open.
    status=0
    (cd "$work/run" && exec timeout 5 setsid -w "$feeder" /? >"$work/out" </dev/null) || status=$?
    [ "$status" = 1 ] || fail "/?: exit status $status, not 1"
    [ "$(head -n2 "$work/out")" = "$(printf "Can't open dice file\n/?: No such file or directory")" ] ||
        fail "/? was not taken for a file"
    (unset DISPLAY && run 0 "$usage" '' --help)
    version=$("$feeder" --version)
    [[ $version =~ ^dicefeeder\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version printed $version"
    run 0 "$version" '' --version
    run 0 "$version" '' -v --version
    # A mistake: its one line and the usage on standard error, status 2.
    mistake() {
        local problem=$1
        shift
        run 2 '' "$(printf '%s\n%s' "$problem" "$usage")" "$@"
    }
    mistake 'Unknown option: --bogus' --bogus
    mistake 'One dice file only: b.txt' a.txt b.txt
    mistake 'An empty dice file name' ''
    mistake '--game needs a game number from 1' --game
    mistake '--game needs a game number from 1: x' --game x
    mistake '--game needs a game number from 1: 0' --game=0
    mistake '--game needs a game number from 1: match.mat' --once --game match.mat
    mistake '--all goes with --check' --all
    mistake '-v goes with --check' dicefile.txt -v
    # A dice file has no game 2 and no moves to show: said, status 1, before the display is used.
    run 1 'dicefile.txt is a dice file, not a match record: it has no game 2' '' --game 2
    run 1 'dicefile.txt is a dice file, not a match record: it has no moves to show' '' --moves
    # None of them clicked: the next roll entered is the file's first, as a feeder started
    # now enters it.
    start_feeder '53 21'
    wait_for "$work/clicks" '^release' 1 "$patience"
    stop_feeder
    expect_cells '5 3'
    ;;
check_dice_file)
    # --check reads the file as the feeder would, with no display and no terminal: by default
    # what is wrong or doubtful, with its fix, the opening roll and the totals; with --all (or
    # -v) every number, as it always has, and the fixes. Its status says whether every number
    # is a roll.
    unset DISPLAY
    printf '42 24\n33;\t61,\n' >"$work/run/dicefile.txt"
    run 0 "$(lines \
        'dicefile.txt:1:1: 42: the opening roll: player 0 rolls 4, player 1 rolls 2: player 0 starts with 4-2' \
        'dicefile.txt: 4 numbers: 4 rolls, 0 not a roll')" '' --check
    every_number=$(lines \
        'dicefile.txt:1:1: 42: later 42; opening: player 0 4, player 1 2: player 0 starts' \
        'dicefile.txt:1:4: 24: later 42; opening: player 0 2, player 1 4: player 1 starts' \
        'dicefile.txt:2:1: 33: later 33; opening: player 0 3, player 1 3: a tie, rolled again' \
        'dicefile.txt:2:5: 61: later 61; opening: player 0 6, player 1 1: player 0 starts' \
        'dicefile.txt: 4 numbers: 4 rolls, 0 not a roll; 0 stray texts')
    run 0 "$every_number" '' --check --all
    run 0 "$every_number" '' -v dicefile.txt --check

    # Fourteen numbers as a player might write them, CR LF line ends, a tie at the opening.
    printf '33 42 61\r\n4 4 31\r\n5-3 6-1\r\n71 3e 52 64\r\n' >"$work/run/typos.txt"
    skipped='each is skipped, and every roll after it goes to the other player'
    run 1 "$(lines \
        'typos.txt:1:1: 33: the opening roll: player 0 rolls 3, player 1 rolls 3: a tie, rolled again with the next number' \
        'typos.txt:1:4: 42: the opening roll again: player 0 rolls 4, player 1 rolls 2: player 0 starts with 4-2' \
        'typos.txt:2:1: 4 4: read as 4 and 4, neither a roll: write 44' \
        'typos.txt:3:1: 5-3: read as 5 and 3, neither a roll: write 53' \
        'typos.txt:3:5: 6-1: read as 6 and 1, neither a roll: write 61' \
        'typos.txt:4:1: 71: not a roll: a die is 1 to 6' \
        'typos.txt:4:4: 3: not a roll: a lone digit' \
        'typos.txt:4:5: "e" against a digit: a typo?' \
        "typos.txt: 14 numbers: 6 rolls, 8 not a roll: $skipped")" '' --check typos.txt
    every_number=$(lines \
        'typos.txt:1:1: 33: later 33; opening: player 0 3, player 1 3: a tie, rolled again' \
        'typos.txt:1:4: 42: later 42; opening: player 0 4, player 1 2: player 0 starts' \
        'typos.txt:1:7: 61: later 61; opening: player 0 6, player 1 1: player 0 starts' \
        'typos.txt:2:1: 4: not a roll (a lone digit)' \
        'typos.txt:2:3: 4: not a roll (a lone digit)' \
        'typos.txt:2:1: 4 4: write 44' \
        'typos.txt:2:5: 31: later 31; opening: player 0 3, player 1 1: player 0 starts' \
        'typos.txt:3:1: 5: not a roll (a lone digit)' \
        'typos.txt:3:2: "-" against a digit: a typo?' \
        'typos.txt:3:3: 3: not a roll (a lone digit)' \
        'typos.txt:3:1: 5-3: write 53' \
        'typos.txt:3:5: 6: not a roll (a lone digit)' \
        'typos.txt:3:6: "-" against a digit: a typo?' \
        'typos.txt:3:7: 1: not a roll (a lone digit)' \
        'typos.txt:3:5: 6-1: write 61' \
        'typos.txt:4:1: 71: not a roll (a die is 1 to 6)' \
        'typos.txt:4:4: 3: not a roll (a lone digit)' \
        'typos.txt:4:5: "e" against a digit: a typo?' \
        'typos.txt:4:7: 52: later 52; opening: player 0 5, player 1 2: player 0 starts' \
        'typos.txt:4:10: 64: later 64; opening: player 0 6, player 1 4: player 0 starts' \
        'typos.txt: 14 numbers: 6 rolls, 8 not a roll; 3 stray texts')
    run 1 "$every_number" '' --check --all typos.txt
    run 1 "$every_number" '' typos.txt -v --check

    # Escape sequences in the file (a terminal's title set, the screen cleared, an 8-bit CSI and
    # a C1 one in UTF-8), and a match record naming a player with one: shown escaped, no control
    # byte reaches the terminal, but the line ends.
    printf '53 \e]0;owned\a21\n\e[2J\e[H 64 \x9b2J 31 \xc2\x9b2J\n' >"$work/run/escapes.txt"
    for all in '' --all; do
        (cd "$work/run" && "$feeder" --check ${all:+"$all"} escapes.txt >"$work/out") || true
        LC_ALL=C grep -n $'[\x01-\x08\x0b-\x1f\x7f\x80-\x9f]' "$work/out" | grep -v $'\xc2' &&
            fail "a control byte in --check $all's output: $(cat -A "$work/out")"
        LC_ALL=C grep -q $'\xc2[\x80-\x9f]' "$work/out" && fail "a C1 character in the output"
        grep -qF '"owned\x07"' "$work/out" && grep -qF '"\x1b["' "$work/out" ||
            fail "the escape sequences not shown escaped"
        grep -qF '"\u009b"' "$work/out" && grep -qF '"\x9b"' "$work/out" ||
            fail "the CSIs not shown escaped"
    done
    records=$(cd "$(dirname "$0")/../unit/records" && pwd)
    sed '1,12s/root/ro\x1b[2Jot/' "$records/gnubg_7point.mat" >"$work/run/named.mat"
    (cd "$work/run" && "$feeder" --check named.mat >"$work/out") || true
    LC_ALL=C grep -q $'[\x01-\x08\x0b-\x1f\x7f]' "$work/out" &&
        fail "a control byte in a record's check: $(cat -A "$work/out")"

    # A file without numbers; one that can't be opened, with or without --all.
    printf 'none here\n' >"$work/run/empty.txt"
    run 1 "$(lines 'empty.txt:1:1: "none" between numbers: not a separator' \
        'empty.txt:1:6: "here" between numbers: not a separator' \
        'empty.txt: no numbers: No rolls in dice file')" '' --check empty.txt
    for all in '' --all; do
        run 1 "$(lines "Can't open dice file" 'missing.txt: No such file or directory')" '' \
            --check ${all:+"$all"} missing.txt
    done
    mkdir "$work/run/rolls"
    run 1 "$(lines "Can't open dice file" 'rolls/: Is a directory')" '' --check rolls/
    ;;
check_match_record)
    # --check on a match record, told by its content as the feeder tells it: a line per game, as
    # the feeder will replay it, what it could not read, and a summary; status 0 only when the
    # feeder would replay it. Records as GNU Backgammon 1.07 wrote them (tests/unit/records).
    unset DISPLAY
    records=$(cd "$(dirname "$0")/../unit/records" && pwd)
    cp "$records/gnubg_7point.mat" "$work/run/match.mat"
    cp "$records/money.sgf" "$work/run/money.sgf"
    games=(
        'Game 1: opening 36, root (player 1) starts; 19 rolls after it; gnubg 0, root 0'
        'Game 2: opening 65, gnubg (player 0) starts; 42 rolls after it; gnubg 0, root 1'
        'Game 3: opening 15, root (player 1) starts; 20 rolls after it; gnubg 2, root 1'
        'Game 4: opening 65, gnubg (player 0) starts; 10 rolls after it; gnubg 3, root 1'
        'Game 5: opening 65, gnubg (player 0) starts; 46 rolls after it; gnubg 3, root 2'
        'Game 6: opening 16, root (player 1) starts; 20 rolls after it; gnubg 5, root 2'
        'Game 7: opening 15, root (player 1) starts; 57 rolls after it; gnubg 6, root 2')
    run 0 "$(lines "${games[@]}" 'match.mat: 7 games, 221 rolls, 7 point match: read whole')" '' \
        --check match.mat
    # By its content, whatever its name.
    cp "$work/run/match.mat" "$work/run/rolls.txt"
    run 0 "$(lines "${games[@]}" 'rolls.txt: 7 games, 221 rolls, 7 point match: read whole')" '' \
        --check rolls.txt
    money=$(lines \
        'Game 1: opening 41, gnubg (player 0) starts; 3 rolls after it; gnubg 0, root 0' \
        'Game 1 rolls: 41, then 65 21 44' \
        'Game 2: opening 63, gnubg (player 0) starts; 2 rolls after it; gnubg 4, root 0' \
        'Game 2 rolls: 63, then 61 11' \
        'Game 3: opening 35, root (player 1) starts; 4 rolls after it; gnubg 4, root 1' \
        'Game 3 rolls: 35, then 11 33 42 32' \
        'money.sgf: 3 games, 12 rolls, money play: read whole')
    run 0 "$money" '' --check --all money.sgf
    run 0 "$money" '' -v money.sgf --check
    # With --moves, each game's plays in the usual notation, its cube actions and its result.
    run 0 "$(lines \
        'Game 1: opening 41, gnubg (player 0) starts; 3 rolls after it; gnubg 0, root 0' \
        'In the record: gnubg 41: 13/9 24/23' 'In the record: root 65: 24/18 18/13' \
        'In the record: gnubg 21: 9/7 8/7' 'In the record: root 44: 13/9 13/9 9/5 9/5' \
        'In the record: gnubg doubles to 2' 'In the record: root doubles to 4' \
        'In the record: gnubg doubles to 8' 'In the record: gnubg wins 4 points on a resignation' \
        'Game 2: opening 63, gnubg (player 0) starts; 2 rolls after it; gnubg 4, root 0' \
        'In the record: gnubg 63: 24/18 13/10' 'In the record: root 61: 13/7* 8/7' \
        'In the record: gnubg 11: bar/24 24/23 6/5 6/5' 'In the record: root doubles to 2' \
        'In the record: gnubg drops' 'In the record: root wins 1 point' \
        'Game 3: opening 35, root (player 1) starts; 4 rolls after it; gnubg 4, root 1' \
        'In the record: root 53: 8/3 6/3' 'In the record: gnubg 11: 8/7 8/7 6/5 6/5' \
        'In the record: root 33: 24/21 24/21 8/5 8/5' 'In the record: gnubg 42: 13/9 9/7' \
        'In the record: root 32: 13/10 13/11' \
        'money.sgf: 3 games, 12 rolls, money play: read whole')" '' --check --moves money.sgf

    # A typo in game 1's third row: its roll is in no game, and the record is not replayed; the
    # player is told what to do: fix it, or replay the games after it from game 2.
    sed '9s/ 62: / 72: /' "$work/run/match.mat" >"$work/run/broken.mat"
    run 1 "$(lines "Game 1: opening 36, root (player 1) starts; 18 rolls after it; gnubg 0, root 0" \
        "${games[@]:1}" 'broken.mat:9:6: game 1, row 3: "72": a die is 1 to 6' \
        "broken.mat: 7 games, 220 rolls, 7 point match: 1 problem: can't be replayed" \
        "broken.mat: a record is replayed only when read whole: fix each line named above (its game and row say where), or export the match again, and check it again; or replay only the games after the last of them, from game 2: --game 2")" '' \
        --check broken.mat
    ;;
background_start)
    # Started as a background job of an interactive shell with job control, on a terminal of its
    # own (a pty through script): the file missing, it says so and ends at once with status 1,
    # not stopped by the terminal in a key wait it can't have.
    unset DISPLAY
    (cd "$work/run" && exec timeout 20 script -qec "bash --norc --noprofile -i -c \
        'set -m; \"$feeder\" missing.txt & wait \$!; echo status=\$?; kill -9 %1 2>/dev/null'" \
        /dev/null </dev/null | tr -d '\r' >"$work/out") || true
    grep -q '^status=1$' "$work/out" || fail "not ended with status 1: $(cat "$work/out")"
    grep -q 'Stopped' "$work/out" && fail "stopped by the terminal: $(cat "$work/out")"
    grep -q 'Press a key' "$work/out" && fail "offered a key wait in the background"
    grep -qx "Can't open dice file" "$work/out" || fail "said nothing of the file: $(cat "$work/out")"
    ;;
*)
    fail "no such case"
    ;;
esac
