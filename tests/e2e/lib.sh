# Shared by the end-to-end case scripts: a work directory, a throwaway X server, and checks.
# The sourcing script sets case_name first.

work=$(mktemp -d)
mkdir "$work/run"
pids=()
# Only a process whose parent is still this shell is ours: the number of one that has ended may
# already belong to another test's process.
cleanup() {
    local pid parent
    for pid in "${pids[@]}"; do
        parent=$(awk '{ print $4 }' "/proc/$pid/stat" 2>/dev/null) || continue
        [ "$parent" = $$ ] && kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL ($case_name): $* (DISPLAY=${DISPLAY:-})" >&2
    for f in "$work"/out "$work"/clicks "$work"/openbox.log "$work"/compositor.log \
        "$work"/xvfb.log; do
        [ -f "$f" ] && { echo "--- $(basename "$f"):" >&2; cat -A "$f" >&2; }
    done
    exit 1
}

# start_x [XVFB ARGUMENT...]: Xvfb, which picks a free display number itself and writes it to fd 3
# once it accepts clients. SCREEN sets its first screen's size and depth; further screens and
# options may follow. -noreset: the server keeps its state (the pointer among it) while no
# client is connected.
start_x() {
    # Emptied here, not only by the redirection below: that happens in the child, which may come
    # after the first look, and a second display's start would read the first one's number.
    : >"$work/display"
    Xvfb -displayfd 3 -screen 0 "${SCREEN:-1280x1024x24}" -nolisten tcp -noreset "$@" \
        3>"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    pids+=("$xvfb_pid")
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        sleep 0.1
    done
    [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    export DISPLAY=":$(head -n1 "$work/display")"
}

# openbox, a reparenting window manager, on the display. It announces itself early in its
# start-up, and a window mapped before the start-up is over may never be managed; the work area
# is among the last things it sets.
start_window_manager() {
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 100); do
        xprop -root _NET_WORKAREA 2>/dev/null | grep -q '=' && return
        sleep 0.1
    done
    fail "openbox did not start: $(cat "$work/openbox.log")"
}

# wait_for FILE PATTERN COUNT SECONDS: until FILE has COUNT lines matching PATTERN.
wait_for() {
    local deadline=$((SECONDS + $4)) count
    while count=$(grep -c -- "$2" "$1" 2>/dev/null || true); [ "${count:-0}" -lt "$3" ]; do
        [ $SECONDS -lt $deadline ] || fail "waited $4 s for $3 lines '$2' in $(basename "$1")"
        sleep 0.05
    done
}

# wait_for_quietly FILE PATTERN COUNT SECONDS: as wait_for, but status 1 when the lines have not
# come in SECONDS (at least that long, to the millisecond), for a case that shows something does
# not happen in a span it would happen in.
wait_for_quietly() {
    local deadline=$(($(date +%s%3N) + $4 * 1000)) count
    while count=$(grep -c -- "$2" "$1" 2>/dev/null || true); [ "${count:-0}" -lt "$3" ]; do
        [ "$(date +%s%3N)" -lt $deadline ] || return 1
        sleep 0.05
    done
}

# The sourcing script sets standin and feeder; launcher runs them (empty, or wine).
launcher=()

# start_standin MODE FIRST_LINE [STANDIN_ARGUMENT...]: the stand-in dialog at (200, 150), once it
# has logged FIRST_LINE; the further arguments (its look, a cover) are passed on to it.
start_standin() {
    local mode=$1 first_line=$2
    shift 2
    "${launcher[@]}" "$standin" "$mode" 200 150 "$work/clicks" "$@" &
    pids+=($!)
    wait_for "$work/clicks" "^$first_line" 1 10
}

# start_feeder FILE [ARGUMENT...]: the feeder, in a working directory of its own whose
# dicefile.txt holds FILE (as printf '%b' reads it), with the ARGUMENTs (--once).
start_feeder() {
    printf '%b' "$1" >"$work/run/dicefile.txt"
    shift
    (cd "$work/run" && exec "${launcher[@]}" "$feeder" "$@" >"$work/out") &
    feeder_pid=$!
    pids+=("$feeder_pid")
}

stop_feeder() {
    kill "$feeder_pid" 2>/dev/null || fail "dicefeeder had ended by itself"
    wait "$feeder_pid" 2>/dev/null || true
}

# feeder_ends STATUS: the feeder ends by itself, within $patience seconds, with STATUS.
feeder_ends() {
    local deadline=$((SECONDS + patience)) status=0
    while kill -0 "$feeder_pid" 2>/dev/null; do
        [ $SECONDS -lt $deadline ] || fail "still running $patience s on"
        sleep 0.05
    done
    wait "$feeder_pid" || status=$?
    [ "$status" = "$1" ] || fail "dicefeeder ended with status $status, not $1"
}

# The feeder's console lines, but for its first, which says what it loaded (start_up_line checks
# that one).
roll_output() {
    sed '1{/^\(Dice file\|Match record\) .*\. Waiting for the dice dialog/d}' "$work/out"
}

expect_output() {
    [ "$(roll_output | cat -A)" = "$(printf '%b' "$1" | cat -A)" ] || fail "console lines differ"
}

# shown_path PATH: PATH as the platform's programs show it (the sourcing script may change it).
shown_path() {
    echo "$1"
}

# start_up_line FILE ROLLS: the feeder's first line names FILE (its full path) and says it holds
# ROLLS (as "3 rolls" or "3 rolls, and 2 numbers that are not rolls"), and that it waits.
start_up_line() {
    local first expected
    first=$(head -n1 "$work/out" | tr -d '\r')
    expected="Dice file $(shown_path "$1"): $2. Waiting for the dice dialog"
    [[ $first == "$expected"* ]] || fail "the first line is: $first; not: $expected..."
}

# How the platform's console ends a line (as printf '%b' reads it), and how many seconds a case
# waits for the feeder at the most; the sourcing script changes them where they differ.
eol='\n'
patience=15

# expect_lines LINE...: the console lines, each ended as the platform ends them.
expect_lines() {
    local line expected=''
    for line in "$@"; do
        expected+="$line$eol"
    done
    expect_output "$expected"
}

# The presses in the dialog, as "X Y" lines (client coordinates).
expect_presses() {
    [ "$(awk '$1 == "press" { print $2, $3 }' "$work/clicks")" = "$(printf '%b' "$1")" ] ||
        fail "presses differ from: $1"
}

# expect_cells CELLS: the cells the presses in the dialog landed in, in order, as "C R" lines
# (column, row), "- -" for a press in no cell.
expect_cells() {
    [ "$(awk '$1 == "press" { print $6, $7 }' "$work/clicks")" = "$(printf '%b' "$1")" ] ||
        fail "presses in other cells than: $1"
}

# The cases that read the same on every platform, against a stand-in already started.

# Rolls 35 13 66 and, after a line end, 35 again, into a dialog that closes after each click and
# reopens for a later roll, four times in all (start_standin close ... --appearances 4): the
# opening roll as written (player 0's 3, player 1's 5), then the later ones larger die first, in
# file order, the end of the file marked; every press released, the pointer back at one place
# after every click.
click_cycle() {
    local before
    before=$(grep -c '^pointer' "$work/clicks" || true)
    start_feeder '35\n13\n66\n'
    wait_for "$work/clicks" '^pointer' $((before + 4)) "$patience"
    wait_for "$work/out" '^Rolled' 4 "$patience"
    stop_feeder
    start_up_line "$work/run/dicefile.txt" '3 rolls'
    expect_lines 'Rolled: 35 ' 'Rolled: 31 ' 'Rolled: 66 ' \
        'End of dice file: starting again from its first number' 'Rolled: 53 '
    expect_cells '3 5\n3 1\n6 6\n5 3'
    [ "$(grep -c '^release' "$work/clicks")" = 4 ] || fail "not every press was released"
    [ "$(grep '^pointer' "$work/clicks" | sort -u | wc -l)" = 1 ] ||
        fail "the pointer was not put back"
}

# Rolls 21 64 into a dialog that stays open whatever is clicked: 21, and again 21 each second, as
# the dialog did not take it; never the next number.
again_into_open_dialog() {
    start_feeder '21 64'
    wait_for "$work/clicks" '^release' 3 "$patience"
    wait_for "$work/out" '^Roll 21 again' 2 "$patience"
    stop_feeder
    local again='Roll 21 again: the dialog did not take the click'
    expect_lines 'Rolled: 21 ' "$again" "$again"
    expect_cells '2 1\n2 1\n2 1'
}

# lines_for FILE CELLS LINE...: for a dice file holding FILE, entered once into a dialog that
# reopens at once after each click, the feeder prints the LINEs and ends with status 0, and the
# dialog receives presses in CELLS.
lines_for() {
    local file=$1 cells=$2
    shift 2
    start_feeder "$file" --once
    feeder_ends 0
    expect_lines "$@"
    expect_cells "$cells"
}

# passed_over MODE FIRST_LINE: a stand-in of MODE (unmapped, iconified, hidden, minimised: a
# dialog that is not in view) at (200, 150), once it has logged FIRST_LINE, and a dialog in view
# at (700, 150) that closes after each click and comes back once. Rolls 53 and 21 go to the one
# in view, however many looks pass the other over; once the other is shown (show_standin, which
# the sourcing script defines) and on top, the next roll, 64, goes to it. Every roll printed is
# pressed once, in file order, into one of them.
passed_over() {
    start_standin "$1" "$2"
    "${launcher[@]}" "$standin" close 700 150 "$work/shown" --appearances 2 &
    pids+=($!)
    wait_for "$work/shown" '^\(mapped\|pointer\)' 1 10
    start_feeder '53 21 64 11'
    wait_for "$work/shown" '^release' 2 "$patience"
    grep -q '^press' "$work/clicks" && fail "a dialog not in view was clicked"
    show_standin
    wait_for "$work/clicks" '^release' 1 "$patience"
    wait_for "$work/out" '^Rolled' 3 "$patience"
    stop_feeder
    # The presses of both, in the order they came (the stand-ins' clocks are the machine's).
    local pressed printed
    pressed=$(awk '$1 == "press" { print $5, $6 $7 }' "$work/shown" "$work/clicks" | sort -n |
        awk '{ print $2 }' | tr '\n' ' ')
    printed=$(sed -n 's/^Rolled: \([1-6][1-6]\) \r\{0,1\}$/\1/p' "$work/out" | tr '\n' ' ')
    [ "$pressed" = "$printed" ] || fail "printed $printed, pressed $pressed"
    [ "$printed" = '53 21 64 ' ] || fail "printed $printed, not 53 21 64"
}

# covered_roll_waits: against a stand-in that reopens at once after each click, whose cover lies
# over cell 5 3 until $work/uncover exists, and that has logged "covered" (it logs "uncovered"
# when the cover goes, "cover press" for a press on the cover), rolls 41 53 21, once. 41, whose
# cell is in sight, is entered at once (its fixed point lies in cell 5 1 at most sizes); 53
# waits, says so once and presses nothing; once uncovered, 53 is entered, then 21: no roll lost
# or skipped.
covered_roll_waits() {
    start_feeder '41 53 21' --once
    wait_for "$work/out" '^Roll 53 waits' 1 "$patience"
    touch "$work/uncover"
    feeder_ends 0
    expect_lines 'Rolled: 41 ' 'Roll 53 waits: another window covers its point in the dialog' \
        'Rolled: 53 ' 'Rolled: 21 ' 'End of dice file: every roll has gone in'
    expect_cells '4 1\n5 3\n2 1'
    grep -q '^cover press' "$work/clicks" && fail "a press reached the cover"
    awk '$1 == "uncovered" { gone = 1 } $1 == "press" && $6 " " $7 == "5 3" && !gone { exit 1 }' \
        "$work/clicks" || fail "53 was pressed while its cell was covered"
}

# The click rule, pixel by pixel, by the stand-in's grid (its "grid" line): a press lies on its
# roll's fixed point (75 C + 30, 45 R - 5) when that point is in the roll's cell, else within a
# pixel and a half of the cell's centre.
expect_aimed() {
    awk '$1 == "grid" { left = $2; top = $3; w = $4; h = $5; gap_x = $6; gap_y = $7 }
         $1 == "press" {
             x0 = left + ($6 - 1) * (w + gap_x); y0 = top + ($7 - 1) * (h + gap_y)
             fx = 75 * $6 + 30; fy = 45 * $7 - 5
             if (fx >= x0 && fx < x0 + w && fy >= y0 && fy < y0 + h) {
                 aimed = $2 == fx && $3 == fy
             } else {
                 dx = $2 - (x0 + (w - 1) / 2); dy = $3 - (y0 + (h - 1) / 2)
                 aimed = dx * dx <= 2.25 && dy * dy <= 2.25
             }
             if (!aimed) { print "press off its point: " $0; bad = 1 }
         }
         END { exit bad }' "$work/clicks" || fail "a press off the point the click rule gives"
}

# clicks_into_cells VARIANT: rolls 11 66 16 35 24, once, into a dialog of VARIANT (opening,
# later) that reopens as it was after each click, at whatever size it is drawn: each in its cell
# (the opening roll's as written, a later roll's larger die first), at the point the click rule
# gives.
clicks_into_cells() {
    start_feeder '11 66 16 35 24' --once
    feeder_ends 0
    local end='End of dice file: every roll has gone in'
    if [ "$1" = opening ]; then
        expect_lines 'Rolled: 11 ' 'Rolled: 66 ' 'Rolled: 16 ' 'Rolled: 35 ' 'Rolled: 24 ' "$end"
        expect_cells '1 1\n6 6\n1 6\n3 5\n2 4'
    else
        expect_lines 'Rolled: 11 ' 'Rolled: 66 ' 'Rolled: 61 ' 'Rolled: 53 ' 'Rolled: 42 ' "$end"
        expect_cells '1 1\n6 6\n6 1\n5 3\n4 2'
    fi
    expect_aimed
}

# start_compositor PROGRAM [ARGUMENT...]: a compositing manager, once it has made the window
# that holds its selection (named after the program).
start_compositor() {
    "$@" >"$work/compositor.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 100); do
        xwininfo -root -children 2>/dev/null | grep -q "\"$1\"" && return
        sleep 0.1
    done
    fail "$1 did not start: $(cat "$work/compositor.log")"
}

# A 3-point match record of two games, as a server writes it: bob, player 1, starts game 1 with
# 6-2 written smaller die first, so its opening goes in as 26 (player 0's 2, player 1's 6); game 1
# has three later rolls (a double and its take take none); alice starts game 2 with 5-3.
TWO_GAME_RECORD='; [Site "a server"]
; [Player 1 "alice (1612.5)"]
; [Player 2 "bob, jr."]

 3 point match

 Game 1
 alice (1612.5) : 0                   bob, jr. : 0
  1)                                  26: 13/11 13/7
  2) 41: 24/23 13/9                   Doubles => 2
  3)  Takes                           55: 8/3 8/3 6/1 6/1
  4) 31: 8/5 6/5                      Wins 2 points

 Game 2
 alice (1612.5) : 0                   bob, jr. : 2
  1) 53: 8/3 6/3                      64: 24/18 13/9
  2) 21: 13/11 6/5
'

# replays_record FIRST_LINE: the record above, checked (--check), then fed into a stand-in dialog (started, and last of
# $pids) that closes after each click and comes back, the opening roll's variant first, 5 times
# in all: game 1's opening and its three later rolls; the fifth, a later roll's, outlasts the
# recorded game and gets nothing. Then, as a new game starts, a new stand-in, once it has logged
# FIRST_LINE: game 2's opening and its rolls, each game said as it starts; the last roll gone
# in, the feeder ends (--once).
replays_record() {
    local first_standin=${pids[-1]}
    printf '%s' "$TWO_GAME_RECORD" >"$work/run/match.mat"
    # Checked first, as a player does before a game: each game as it will be replayed.
    (cd "$work/run" && exec "${launcher[@]}" "$feeder" --check match.mat </dev/null) |
        tr -d '\r' >"$work/check" || fail "--check found fault with the record: $(cat "$work/check")"
    [ "$(cat "$work/check")" = "Game 1: opening 26, bob, jr. (player 1) starts; 3 rolls after it; alice (1612.5) 0, bob, jr. 0
Game 2: opening 53, alice (1612.5) (player 0) starts; 2 rolls after it; alice (1612.5) 0, bob, jr. 2
match.mat: 2 games, 7 rolls, 3 point match: read whole" ] || fail "--check says: $(cat "$work/check")"
    (cd "$work/run" && exec "${launcher[@]}" "$feeder" --once match.mat >"$work/out") &
    feeder_pid=$!
    pids+=("$feeder_pid")
    wait_for "$work/clicks" '^release' 4 "$patience"
    wait_for "$work/out" '^Game 1 of the record has no more rolls' 1 "$patience"
    kill "$first_standin"
    wait "$first_standin" 2>/dev/null || true
    start_standin close "$1" --appearances 3
    feeder_ends 0
    local first
    first=$(head -n1 "$work/out" | tr -d '\r')
    [[ $first == "Match record $(shown_path "$work/run/match.mat"): 2 games, 7 rolls (3 point match: alice (1612.5), bob, jr.), from game 1. Waiting for the dice dialog; ends after the last roll." ]] ||
        fail "the first line is: $first"
    expect_lines 'Game 1 of the record starts: alice (1612.5) 0, bob, jr. 0 (3 point match)' \
        'Rolled: 26 ' 'Rolled: 41 ' 'Rolled: 55 ' 'Rolled: 31 ' \
        'Game 1 of the record has no more rolls: enter the rest yourself' \
        'Game 2 of the record starts: alice (1612.5) 0, bob, jr. 2 (3 point match)' \
        'Rolled: 53 ' 'Rolled: 64 ' 'Rolled: 21 ' 'End of the record: every roll has gone in'
    expect_cells '2 6\n4 1\n5 5\n3 1\n5 3\n6 4\n2 1'
}

# served_at_once: rolls 11 22 33 44 55 66 12 34, once, into a dialog (started) that opens again at
# once after each click: each dialog served in milliseconds, not at the next second, from its
# showing to its press, by the stand-in's own clock (the last field of its "mapped" line). The
# first dialog is shown before the feeder starts, so its wait holds the feeder's start-up (Wine
# takes some hundreds of milliseconds on a busy machine) and is printed but not bound.
served_at_once() {
    lines_for '11 22 33 44 55 66 12 34' '1 1\n2 2\n3 3\n4 4\n5 5\n6 6\n1 2\n3 4' \
        'Rolled: 11 ' 'Rolled: 22 ' 'Rolled: 33 ' 'Rolled: 44 ' 'Rolled: 55 ' 'Rolled: 66 ' \
        'Rolled: 12 ' 'Rolled: 34 ' 'End of dice file: every roll has gone in'
    awk '$1 == "mapped" { shown = $NF }
         $1 == "press" && !started { started = 1
                                     print "shown to press, start-up included: " $5 - shown " ms"
                                     next }
         $1 == "press" { ms = $5 - shown; print "shown to press: " ms " ms"
                         if (ms > 300) bad = 1 }
         END { exit bad }' "$work/clicks" || fail "a dialog waited more than 300 ms"
}
