#!/usr/bin/env bash
# One end-to-end case in Wine's console: the real dicefeeder.exe started by wineconsole, whose
# window on a throwaway Xvfb display is a console as on Windows, with keys typed into it
# through XTEST, as a user types them. What the console shows is read back from its screen
# buffer by CONSOLE_TEXT_EXE.
#   console_case.sh CASE DICEFEEDER_EXE STANDIN_EXE CONSOLE_TEXT_EXE WINEPREFIX
set -euo pipefail

case_name=$1
feeder=$2
standin=$3
console_text=$4
export WINEPREFIX=$5
export WINEDLLOVERRIDES="mscoree,mshtml=" WINEDEBUG=-all

source "$(dirname "$0")/../e2e/lib.sh"
launcher=(wine)
# Wine names the machine's files in its locale's character set: a UTF-8 one, whatever the
# environment the tests start in has (none at all, under CI), so that a folder named in any
# language can be reached.
export LC_ALL=C.UTF-8

trap 'wineserver -k 2>/dev/null || true; cleanup' EXIT

# The console window's title: the program as it was started, or the title the program gives it
# ("dicefeeder - waiting for the dice dialog (3 rolls)").
console_window_name='(dicefeeder\.exe$|^dicefeeder - )'

# start_console ARGUMENT...: dicefeeder.exe with the ARGUMENTs in a console window of its own,
# started in $work/run; its status goes to $work/status when it ends.
start_console() {
    rm -f "$work/status"
    (
        cd "$work/run"
        status=0
        wineconsole "$feeder" "$@" >/dev/null 2>&1 || status=$?
        echo "$status" >"$work/status"
    ) &
    console_pid=$!
    pids+=("$console_pid")
}

# read_console [EXE]: what the console of EXE (dicefeeder.exe) shows, into $work/console (its rows,
# then "cursor X Y"), and its output code page into $work/code_page; false while there is no
# console to read.
read_console() {
    (cd "$work" && wine "$console_text" "${1:-dicefeeder.exe}" console.out) </dev/null \
        >/dev/null 2>&1 || return 1
    grep -v '^\(process\|code page\) ' "$work/console.out" >"$work/console"
    sed -n 's/^code page //p' "$work/console.out" >"$work/code_page"
}

# console_shows TEXT SECONDS: until the console shows exactly TEXT (rows, then the cursor line,
# as printf '%b' reads it).
console_shows() {
    local deadline=$((SECONDS + $2))
    until read_console && [ "$(cat "$work/console")" = "$(printf '%b' "$1")" ]; do
        [ $SECONDS -lt $deadline ] || fail "the console shows: $(cat -A "$work/console" 2>&1)"
        sleep 0.2
    done
}

# The console window's X window, once it is there.
console_window() {
    local deadline=$((SECONDS + patience)) window
    until window=$(xdotool search --name "$console_window_name" | head -n1) && [ -n "$window" ]; do
        [ $SECONDS -lt $deadline ] || fail "no console window"
        sleep 0.1
    done
    echo "$window"
}

# press KEY...: the keys typed into the console window, through XTEST.
# The console window is made the active one first, and the keys go once it is: a window that
# goes or comes meanwhile may have the window manager move the focus.
press() {
    local window deadline=$((SECONDS + patience))
    window=$(console_window)
    until xdotool windowactivate --sync "$window" 2>/dev/null &&
        [ "$(xdotool getactivewindow 2>/dev/null)" = "$window" ]; do
        [ $SECONDS -lt $deadline ] || fail "the console window can't be made active"
        sleep 0.1
    done
    xdotool key "$@"
}

# How long the program may take to end, or to show what it shows: Wine on a busy machine is slow.
patience=60

# ended_with STATUS SECONDS: the program and its console have gone, with STATUS.
ended_with() {
    local deadline=$((SECONDS + $2))
    until [ -s "$work/status" ]; do
        [ $SECONDS -lt $deadline ] || fail "still running $2 s later"
        sleep 0.1
    done
    [ "$(cat "$work/status")" = "$1" ] || fail "exit status $(cat "$work/status"), not $1"
    nothing_left
}

# The program's processes in this Wine prefix: their first argument is the program, as Wine
# starts it.
program_processes() {
    local process
    for process in /proc/[0-9]*; do
        [ "$( { tr '\0' '\n' <"$process/cmdline"; } 2>/dev/null | head -n1)" = "$feeder" ] &&
            grep -qzx "WINEPREFIX=$WINEPREFIX" "$process/environ" 2>/dev/null &&
            echo "${process#/proc/}"
    done
    true
}

# No process of the program left running.
nothing_left() {
    local deadline=$((SECONDS + patience))
    while [ -n "$(program_processes)" ]; do
        [ $SECONDS -lt $deadline ] || fail "left running: $(program_processes)"
        sleep 0.1
    done
}

# lines_follow_clicks: each roll line is in the console as its click is made: read between two
# counts of the clicks made, the console shows a roll line for every click before but the last
# (whose line is written once the pointer is back, a moment after the release), and at most one
# more than there were clicks after (a click's line follows it at once), below the
# line that says what was loaded, in the file's order (the opening roll as written, then later
# rolls, the end of the file marked), each line ended. A line longer than the console is wide
# (80 columns) goes on in the next row.
lines_follow_clicks() {
    local before after shown rows expected
    before=$(grep -c '^release' "$work/clicks" || true)
    read_console || fail "no console to read"
    after=$(grep -c '^release' "$work/clicks" || true)
    shown=$(grep -c '^Rolled: ' "$work/console" || true)
    rows=$(grep -vc '^cursor ' "$work/console" || true)
    [ "$shown" -ge $((before - 1)) ] && [ "$shown" -le $((after + 1)) ] ||
        fail "$shown lines shown between $before and $after clicks: $(cat "$work/console")"
    expected=$({
        echo "Dice file $(winepath -w "$work/run/dicefile.txt"): 3 rolls. Waiting for the dice dialog."
        printf '%s\n' 'Rolled: 35' 'Rolled: 31' 'Rolled: 66' \
            'End of dice file: starting again from its first number' 'Rolled: 53' 'Rolled: 31' \
            'Rolled: 66'
    } | fold -w 80 | sed 's/ *$//' | head -n "$rows")
    [ "$(grep -v '^cursor ' "$work/console")" = "$expected" ] ||
        fail "the console shows: $(cat "$work/console")"
    grep -qx "cursor 0 $rows" "$work/console" || fail "a line end missing: $(cat "$work/console")"
}

# still_waiting TEXT: the program still runs, and its console still shows TEXT: it waits.
still_waiting() {
    [ ! -s "$work/status" ] || fail "ended by itself, status $(cat "$work/status")"
    console_shows "$1" 1
}

case "$case_name" in
key_ends_wait)
    # No dice file: the lines, and a wait that ends at the first key pressed, whichever it is;
    # the key is not echoed.
    start_x
    start_window_manager
    # The folder as Windows names it, its backslashes kept through printf '%b'.
    folder=$(winepath -w "$work/run" 2>/dev/null | sed 's/\\/\\\\/g')
    shown="Can't open dice file\ndicefile.txt: No such file or directory
Looked in $folder. Press a key to end.\ncursor 0 3"
    for key in a ctrl+c shift Up; do
        start_console
        console_shows "$shown" "$patience"
        still_waiting "$shown"
        press "$key"
        ended_with 1 "$patience"
    done
    ;;
command_line_mistake)
    # The console is the program's own: the problem and the whole usage stay in sight until a
    # key is pressed.
    start_x
    start_window_manager
    usage=$(cd "$work" && wine "$feeder" --help </dev/null | tr -d '\r' | sed 's/ *$//')
    [ -n "$usage" ] || fail "no usage from --help"
    shown="Unknown option: -x\n$usage\ncursor 0 $(($(wc -l <<<"$usage") + 1))"
    start_console -x
    console_shows "$shown" "$patience"
    still_waiting "$shown"
    press Return
    ended_with 2 "$patience"
    ;;
mistake_in_command_prompt)
    # Started from a command prompt, the console is the prompt's: the mistake is shown there,
    # and the program ends at once, with no key to wait for.
    start_x
    start_window_manager
    (
        cd "$work/run"
        status=0
        wineconsole cmd /c "$feeder" -x >/dev/null 2>&1 || status=$?
        echo "$status" >"$work/status"
    ) &
    pids+=($!)
    ended_with 2 "$patience"
    ;;
rolls_as_they_happen | console_closed | ctrl_c)
    # The roll lines show as the clicks happen, and the program goes with its console.
    start_x
    start_window_manager
    printf '35\n13\n66\n' >"$work/run/dicefile.txt"
    start_console
    # Below the dialog, which would be covered otherwise.
    xdotool windowmove --sync "$(console_window)" 600 600
    start_standin close 'pointer'
    standin_pid=${pids[-1]}
    wait_for "$work/clicks" '^release' 1 "$patience"
    lines_follow_clicks
    if [ "$case_name" = rolls_as_they_happen ]; then
        wait_for "$work/clicks" '^release' 2 "$patience"
        lines_follow_clicks
    fi
    # The dialog goes first: reopening, it would take the keys meant for the console.
    kill "$standin_pid"
    wait "$standin_pid" 2>/dev/null || true
    deadline=$((SECONDS + patience))
    while [ -n "$(xdotool search --name '^GNU Backgammon - Dice$' 2>/dev/null)" ]; do
        [ $SECONDS -lt $deadline ] || fail "the stand-in's window stays"
        sleep 0.1
    done
    if [ "$case_name" = console_closed ]; then
        press alt+F4 # the window manager's Close, as the title bar's X
    else
        press ctrl+c
    fi
    deadline=$((SECONDS + patience))
    until [ -s "$work/status" ]; do
        [ $SECONDS -lt $deadline ] || fail "still running $patience s later"
        sleep 0.1
    done
    nothing_left
    ;;
names_in_any_language)
    # A match record under a folder named in Polish and Chinese letters, named on the command
    # line, its players named so too: opened, and every name shown in the console as it is
    # (read back from the console's characters). The console wraps the long line at 80 columns.
    start_x
    start_window_manager
    records=$(cd "$(dirname "$0")/../unit/records" && pwd)
    mkdir -p "$work/run/Łukasz/棋"
    sed 's/gnubg :/Łukasz :/; s/root :/棋手 :/' "$records/gnubg_7point.mat" \
        >"$work/run/Łukasz/棋/match.mat"
    start_console 'Łukasz\棋\match.mat'
    expected="Match record $(winepath -w "$work/run/Łukasz/棋/match.mat"): 7 games, 221 rolls"
    expected+=" (7 point match: Łukasz, 棋手), from game 1. Waiting for the dice dialog."
    deadline=$((SECONDS + patience))
    until read_console && [ "$(grep -v '^cursor ' "$work/console" | tr -d '\n')" = "$expected" ]; do
        [ $SECONDS -lt $deadline ] || fail "the console shows: $(cat "$work/console" 2>&1)"
        sleep 0.2
    done
    ;;
title_in_code_page_1252)
    # The console in code page 1252, as Western European Windows gives it, and the dialog titled
    # in Japanese, which 1252 can't hold: the tool writes its console in UTF-8 while it runs, so
    # the title shows as it is (read back as the console's characters), and gives the console its
    # code page back as it ends. Started from a command prompt, which waits for a key after.
    start_x
    start_window_manager
    printf '35 13\n' >"$work/run/dicefile.txt"
    cp "$feeder" "$work/run/dicefeeder.exe"
    (
        cd "$work/run"
        status=0
        wineconsole cmd /c 'chcp 1252 >nul & dicefeeder.exe --once & pause >nul' >/dev/null 2>&1 ||
            status=$?
        echo "$status" >"$work/status"
    ) &
    pids+=($!)
    xdotool windowmove --sync "$(console_window)" 600 600
    deadline=$((SECONDS + patience))
    until read_console && [ "$(cat "$work/code_page")" = 65001 ]; do
        [ $SECONDS -lt $deadline ] || fail "the tool's console is not in UTF-8: $(cat "$work/code_page")"
        sleep 0.2
    done
    start_standin close 'pointer' --appearances 2 --title 'GNU Backgammon - ダイス'
    shown=$({
        echo "Dice file $(winepath -w "$work/run/dicefile.txt"): 2 rolls. Waiting for the dice" \
            "dialog; ends after the last roll."
        printf '%s\n' 'Found the dice dialog as "GNU Backgammon - ダイス"' 'Rolled: 35' 'Rolled: 31' \
            'End of dice file: every roll has gone in'
    } | fold -w 80 | sed 's/ *$//')
    deadline=$((SECONDS + patience))
    until read_console cmd.exe && [ "$(grep -v '^cursor ' "$work/console")" = "$shown" ]; do
        [ $SECONDS -lt $deadline ] || fail "the console shows: $(cat "$work/console" 2>&1)"
        sleep 0.2
    done
    [ "$(cat "$work/code_page")" = 1252 ] ||
        fail "the console's code page is $(cat "$work/code_page") after the tool, not 1252"
    expect_cells '3 5\n3 1'
    press Return
    ended_with 0 "$patience"
    ;;
title_follows_state)
    # The console window's title says what the tool does: waiting, with the file's rolls; then
    # the last roll entered, as roll N of M.
    start_x
    start_window_manager
    printf '35\n13\n66\n' >"$work/run/dicefile.txt"
    start_console
    title_is() {
        local deadline=$((SECONDS + patience)) title
        until title=$(xdotool getwindowname "$(console_window)" 2>/dev/null) && [ "$title" = "$1" ]; do
            [ $SECONDS -lt $deadline ] || fail "the console's title is: $title"
            sleep 0.1
        done
    }
    title_is 'dicefeeder - waiting for the dice dialog (3 rolls)'
    xdotool windowmove --sync "$(console_window)" 600 600
    start_standin close 'pointer' --appearances 2
    wait_for "$work/clicks" '^release' 2 "$patience"
    title_is 'dicefeeder - roll 2 of 3 entered: 31; waiting for the dice dialog'
    ;;
*)
    fail "no such case"
    ;;
esac
echo "ok ($case_name)"
