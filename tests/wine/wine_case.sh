#!/usr/bin/env bash
# One end-to-end case: the real dicefeeder.exe under Wine on a throwaway Xvfb display, against
# the Win32 stand-in dialog, in a working directory of its own.
#   wine_case.sh CASE DICEFEEDER_EXE STANDIN_EXE WINEPREFIX [WINDOW_TOOL_EXE]
# (for the case unit_tests, the unit test program in place of DICEFEEDER_EXE; for zip_package,
# the build folder; WINDOW_TOOL_EXE for the lookup cases)
# A throwaway prefix is made once per run (make_prefix), shared by the cases, which run one
# at a time, and removed at the end (remove_prefix).
set -euo pipefail

case_name=$1
feeder=$2
standin=$3
export WINEPREFIX=$4
window_tool=${5:-}
export WINEDLLOVERRIDES="mscoree,mshtml=" WINEDEBUG=-all

source "$(dirname "$0")/../e2e/lib.sh"
launcher=(wine)
# Wine names the machine's files in its locale's character set: a UTF-8 one, whatever the
# environment the tests start in has (none at all, under CI), so that a folder named in any
# language can be reached.
export LC_ALL=C.UTF-8
eol='\r\n' # a Windows console program's text-mode output
patience=30

# Paths as Windows programs under Wine show them (Z:\tmp\...), and the same with each backslash
# doubled, as printf '%b' keeps it. A winepath that fails says so on the case's output.
shown_path() {
    local path status=0
    path=$(winepath -w "$1" 2>"$work/winepath.err") || status=$?
    [ "$status" = 0 ] && [ -n "$path" ] ||
        echo "winepath -w $1: status $status, \"$path\"; $(tr '\n' ' ' <"$work/winepath.err")" >&2
    echo "$path"
}
escaped_path() {
    shown_path "$1" | sed 's/\\/\\\\/g'
}

# Desktops have a window manager; without one, Wine waits 2 s for each closed window to be
# withdrawn, and the closing stand-in falls behind the polls.
start_desktop() {
    start_x
    start_window_manager
}

# The dialog's looks: the real default size (cells 56 x 28 at a pitch of 60 x 36, the opening
# roll's variant), a large later-roll variant in a dark theme, and cells of 70 x 35 at a pitch of
# 75 x 45, where every roll's fixed point lies in its cell.
DEFAULT_LOOK=()
LARGE_DARK_LOOK=(--variant later --cell 140x70 --gap 6x10 --at 60,40 --background 3c3f41)
FIXED_POINT_LOOK=(--cell 70x35 --gap 5x10 --at 70,23)

# start_second MODE: a second stand-in, right of the first, logging to $work/second, once shown
# (or created, when hidden).
start_second() {
    wine "$standin" "$1" 700 150 "$work/second" &
    pids+=($!)
    wait_for "$work/second" '^\(pointer\|hidden\)' 1 10
}

# tool ARGUMENT...: the window tool, in the work directory.
tool() {
    (cd "$work" && wine "$window_tool" "$@") </dev/null || fail "window_tool $* failed"
}

# topmost_is PATTERN: the topmost window titled as the dialog, whatever the case, matches.
topmost_is() {
    tool list windows
    head -n1 "$work/windows" | grep -q -- "$1" ||
        fail "not topmost ($1): $(cat "$work/windows")"
}

# show_standin: the stand-in that is hidden or minimised shown and raised, as passed_over needs.
show_standin() {
    tool show
}

# scaled_display DPI: Windows' display scale set to DPI (120: 125%, 144: 150%) for the programs
# started from now on; put back at 96 when the case ends.
scaled_display() {
    wineserver -k 2>/dev/null || true
    wineserver -w
    wine reg add 'HKEY_CURRENT_USER\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f \
        >/dev/null 2>&1 || fail "can't set LogPixels"
    wineserver -w
    scaled=1
}
# swapped_buttons: the mouse's buttons swapped for a left hand (Control Panel's "switch primary
# and secondary buttons") for the programs started from now on; put back when the case ends.
swapped_buttons() {
    wineserver -k 2>/dev/null || true
    wineserver -w
    wine reg add 'HKEY_CURRENT_USER\Control Panel\Mouse' /v SwapMouseButtons /t REG_SZ /d 1 /f \
        >/dev/null 2>&1 || fail "can't swap the buttons"
    wineserver -w
    swapped=1
}
swapped=0
unswap() {
    [ "$swapped" = 1 ] || return 0
    wineserver -k 2>/dev/null || true
    wineserver -w
    wine reg add 'HKEY_CURRENT_USER\Control Panel\Mouse' /v SwapMouseButtons /t REG_SZ /d 0 /f \
        >/dev/null 2>&1
    wineserver -w
}

scaled=0
unscale() {
    [ "$scaled" = 1 ] || return 0
    wineserver -k 2>/dev/null || true
    wineserver -w
    wine reg delete 'HKEY_CURRENT_USER\Control Panel\Desktop' /v LogPixels /f >/dev/null 2>&1
    wineserver -w
}

# Every case ends its Wine processes, so that the next one starts on its own display.
trap 'wineserver -k 2>/dev/null || true; unscale; unswap; cleanup' EXIT

case "$case_name" in
make_prefix)
    rm -rf "$WINEPREFIX"
    env -u DISPLAY wineboot -i >"$work/wineboot.log" 2>&1 ||
        fail "wineboot -i ended with status $?: $(tail -n 5 "$work/wineboot.log" | tr '\n' ' ')"
    wineserver -w || fail "wineserver -w ended with status $?"
    [ -f "$WINEPREFIX/system.reg" ] || fail "wineboot made no prefix in $WINEPREFIX"
    # No HID or USB bus. Wine 8's host for their drivers says it is running before its
    # plug-and-play manager exists; asked to list the buses' root devices in that gap, it reads
    # through a null driver object (IoCreateDevice) and crashes, and the case's first window
    # then never came (1 start in 25 here, once under CI). Neither the feeder nor the stand-in
    # uses a game controller or a USB device; without the two root devices that host never starts.
    for bus in WINEBUS WINEUSB; do
        env -u DISPLAY wine reg delete "HKLM\\System\\CurrentControlSet\\Enum\\ROOT\\WINE\\$bus" \
            /f >/dev/null 2>&1 || fail "can't remove the root device $bus"
    done
    wineserver -w || fail "wineserver -w ended with status $? after the removal"
    ;;
remove_prefix)
    rm -rf "$WINEPREFIX"
    ;;
unit_tests)
    # Here the second argument is the unit test program, which needs no display.
    env -u DISPLAY wine "$feeder" || fail "unit tests failed under Wine"
    ;;
zip_package)
    # Here the second argument is the build folder: the .zip that cpack makes from it holds
    # the program, the README as text and an example dice file, and the program starts.
    cpack --config "$feeder/CPackConfig.cmake" -G ZIP -B "$work/pkg" >"$work/cpack.log" 2>&1 ||
        fail "cpack failed: $(cat "$work/cpack.log")"
    zip=$(ls "$work"/pkg/dicefeeder-*-windows-x86_64.zip)
    mkdir "$work/unzipped"
    (cd "$work/unzipped" && cmake -E tar xf "$zip")
    # One folder, holding the three side by side and nothing else.
    [ "$(ls -A "$work/unzipped" | wc -l)" = 1 ] || fail "not one folder: $(ls -A "$work/unzipped")"
    folder=$(find "$work/unzipped" -mindepth 1 -maxdepth 1)
    [ -d "$folder" ] || fail "the zip holds a file, not a folder"
    [ "$(ls -A "$folder" | sort | tr '\n' ' ')" = 'README.txt dicefeeder.exe dicefile.txt ' ] ||
        fail "the folder holds: $(ls -A "$folder")"
    # Text for Windows: CR LF line ends only, no command of another system, no link to a file
    # the zip doesn't hold; and it says what each console line means.
    readme=$folder/README.txt
    for text in "$readme" "$folder/dicefile.txt"; do
        lines=$(grep -c '' "$text")
        [ "$(grep -c $'\r$' "$text")" = "$lines" ] && [ "$(wc -l <"$text")" = "$lines" ] ||
            fail "$(basename "$text") has a line end other than CR LF"
    done
    grep -nE 'apt-get|sudo|bash|cmake|\.sh\b|/usr|~/|\]\(|https?:|\.md\b|\bcp |\bls ' "$readme" &&
        fail "README.txt holds something not for Windows users"
    for line in 'Settings > Options...' 'Manual dice' 'dicefile.txt' 'Ctrl+C' 'Rolled: 53' \
        'Roll 53 waits: another window covers' 'Roll 53 waits: no dice grid' \
        "Roll 53 waits: the dialog's pixels can't be read" \
        'Roll 53 waits: part of the dialog is off the screen' \
        "Roll 24 waits: can't tell the opening roll's dialog" 'Not a roll: 70' \
        'No rolls in dice file' "Can't open dice file" 'dicefile.txt: No such file or directory' \
        'Unknown option: -x' '--check' 'you start' 'Looked in' 'Press a key to end.' \
        'Roll 53 again: the dialog did not take the click' '--once' \
        'End of dice file: every roll has gone in' 'Replaying a real match' '--game' '--moves' \
        'In the record: bob 52: 13/11 13/8' \
        'Game 2 of the record starts' "Can't replay the match record" \
        'dicefeeder - waiting for the dice dialog'; do
        grep -qF -- "$line" "$readme" || fail "README.txt does not say: $line"
    done
    x86_64-w64-mingw32-objdump -p "$folder/dicefeeder.exe" | grep 'DLL Name' |
        grep -viE 'KERNEL32|USER32|GDI32|ADVAPI32|SHELL32|msvcrt' && fail "dicefeeder.exe needs a DLL beside Windows' own"
    # Stripped: no debugging sections.
    x86_64-w64-mingw32-objdump -h "$folder/dicefeeder.exe" | grep -q '\.debug' &&
        fail "dicefeeder.exe carries its debugging sections"
    # It tells Windows that it works in physical pixels on a scaled display.
    grep -q '<dpiAwareness.*>PerMonitorV2' <(strings "$folder/dicefeeder.exe") ||
        fail "dicefeeder.exe carries no DPI-aware manifest"
    # With the example dice file beside it and no dialog, it polls quietly until stopped.
    start_desktop
    status=0
    (cd "$folder" && exec timeout 8 wine ./dicefeeder.exe >"$work/out" </dev/null) || status=$?
    [ "$status" = 124 ] || fail "dicefeeder.exe ended by itself, status $status"
    expect_output ''
    ;;
closing_dialog)
    start_desktop
    start_standin close 'pointer' --appearances 4
    # The caption and the border put the client origin below and right of the window's.
    read -r _ cx cy wx wy _ < <(grep '^mapped' "$work/clicks")
    [ "$cx" -gt "$wx" ] && [ "$cy" -gt "$wy" ] || fail "client origin equals the window origin"
    click_cycle
    ;;
dialog_that_stays_open)
    # A dialog that takes no click: the same roll again each second, never the next; where the
    # fixed points lie in the cells, they are clicked as they are.
    start_desktop
    start_standin stay 'pointer' "${FIXED_POINT_LOOK[@]}"
    again_into_open_dialog
    expect_presses '180 40\n180 40\n180 40'
    ;;
pointer_held_elsewhere)
    # The pointer held (ClipCursor) where no cell lies: it can't be put on the roll's cell, which
    # the tool finds by reading its place back; nothing is pressed, and the roll says why.
    start_desktop
    start_standin stay 'clipped' --clip-pointer yes
    start_feeder '53 21'
    wait_for "$work/out" "^Roll 53 waits: the pointer can't be put on its cell" 1 "$patience"
    stop_feeder
    expect_lines "Roll 53 waits: the pointer can't be put on its cell"
    expect_cells ''
    ;;
dialog_hidden_and_shown_again)
    # The same window hidden after each click and shown again 300 ms later, of which Wine tells
    # nothing: each appearance is a new one, every roll goes in once, none twice.
    start_desktop
    start_standin rehide 'pointer' --appearances 3
    lines_for '35 13 66' '3 5\n3 1\n6 6' 'Rolled: 35 ' 'Rolled: 31 ' 'Rolled: 66 ' \
        'End of dice file: every roll has gone in'
    [ "$(grep -c '^mapped' "$work/clicks")" = 3 ] || fail "not shown three times"
    ;;
left_handed_mouse)
    # The buttons swapped for a left hand: every press comes to the dialog as a primary click.
    swapped_buttons
    start_desktop
    start_standin close 'pointer' --appearances 3
    lines_for '35 13 66' '3 5\n3 1\n6 6' 'Rolled: 35 ' 'Rolled: 31 ' 'Rolled: 66 ' \
        'End of dice file: every roll has gone in'
    grep -q '^right press' "$work/clicks" && fail "a press came as the secondary button"
    ;;
dialog_that_ignores_its_first_click)
    start_desktop
    start_standin close 'pointer' --ignore-clicks 1 --appearances 2
    lines_for '53 64' '5 3\n5 3\n6 4' 'Rolled: 53 ' \
        'Roll 53 again: the dialog did not take the click' 'Rolled: 64 ' \
        'End of dice file: every roll has gone in'
    ;;
served_at_once)
    # Served in milliseconds, not at the next second.
    start_desktop
    start_standin reopen 'pointer'
    served_at_once
    ;;
numbers_that_are_not_rolls)
    start_desktop
    start_standin reopen 'pointer'
    lines_for '31,7 123\n64' '3 1\n6 4' 'Rolled: 31 ' 'Not a roll: 7' 'Not a roll: 123' \
        'Rolled: 64 ' 'End of dice file: every roll has gone in'
    start_up_line "$work/run/dicefile.txt" '2 rolls, and 2 numbers that are not rolls'
    ;;
file_without_numbers)
    start_desktop
    start_standin stay 'pointer'
    start_feeder 'none\n'
    wait_for "$work/out" '^No rolls in dice file' 1 "$patience"
    stop_feeder
    expect_lines 'No rolls in dice file'
    expect_cells ''
    ;;
hidden_dialog)
    start_desktop
    passed_over hidden hidden
    ;;
minimised_dialog)
    start_desktop
    passed_over minimised mapped
    ;;
grid_56x28_opening | grid_140x70_later)
    # The real dialog's default size, closing after each click as it does (11, the first roll,
    # is the opening roll either way round; the others are later rolls); a large later-roll
    # dialog that stays open.
    start_desktop
    if [ "$case_name" = grid_56x28_opening ]; then
        start_standin close 'pointer' "${DEFAULT_LOOK[@]}"
    else
        start_standin reopen 'pointer' "${LARGE_DARK_LOOK[@]}"
    fi
    clicks_into_cells later
    ;;
opening_won_by_player_1)
    # The opening roll as written: 24 gives player 0 a 2 and player 1 a 4, in the opening
    # dialog's cell 2 4; the later dialog that follows takes 13 as 31.
    start_desktop
    start_standin close 'pointer'
    lines_for '24 13' '2 4\n3 1' 'Rolled: 24 ' 'Rolled: 31 ' \
        'End of dice file: every roll has gone in'
    ;;
covered_cell_and_gaps | covered_cell_and_gaps_under_compositor)
    # Another window over the cell of 53 and the gaps around it until 53 has said it waits: 41
    # goes in at once, 53 waits, then goes in where it belongs. Without a compositing manager the dialog's DC
    # gives the cover's pixels there: the tool takes the windows above the dialog for hidden
    # parts, and finds the grid around them. With one (as on every Windows desktop since 8)
    # Wine still says the desktop does not compose, and the same holds.
    start_desktop
    [ "$case_name" = covered_cell_and_gaps_under_compositor ] && start_compositor xcompmgr
    start_standin reopen 'covered' "${DEFAULT_LOOK[@]}" --cover 320,90,70,42 \
        --cover-until "$work/uncover"
    covered_roll_waits
    expect_aimed
    ;;
scaled_display_125 | scaled_display_150)
    # A display scaled to 125% or 150%, and a dialog drawn by a program that is not DPI-aware
    # (at 96 DPI, its positions and pixels in a space of their own). Read, aimed and pressed in
    # the dialog's space, each roll lands in its cell; the pointer comes back exactly to where
    # the user left it, in the screen's own pixels. Windows would stretch the dialog on the
    # screen; Wine leaves it at its 96-DPI size and only scales the input, so the dialog is made
    # large enough for its grid's stretched place to lie on it.
    if [ "$case_name" = scaled_display_125 ]; then dpi=120; else dpi=144; fi
    scaled_display "$dpi"
    start_desktop
    xdotool mousemove 7 9
    start_standin reopen 'pointer' --dpi unaware --size 900x700
    clicks_into_cells opening
    [ "$(xdotool getmouselocation | cut -d' ' -f1-2)" = 'x:7 y:9' ] ||
        fail "the pointer is at $(xdotool getmouselocation), not where it was"
    ;;
exact_title_hidden_above | other_case_above | minimised_above)
    # Above a visible dialog, a window the lookup must pass over: it is never clicked, the
    # visible dialog is.
    start_desktop
    start_standin reopen 'pointer'
    if [ "$case_name" = exact_title_hidden_above ]; then
        start_second hidden
        topmost_is ' hidden normal GNU Backgammon - Dice$'
    elif [ "$case_name" = minimised_above ]; then
        start_second minimised
        topmost_is ' visible minimised GNU Backgammon - Dice$'
    else
        start_second stay
        tool retitle 710 160 'GNU BACKGAMMON - DICE'
        tool raise 710 160
        topmost_is ' visible normal GNU BACKGAMMON - DICE$'
    fi
    lines_for '21 64' '2 1\n6 4' 'Rolled: 21 ' 'Rolled: 64 ' \
        'End of dice file: every roll has gone in'
    grep -q '^press' "$work/second" && fail "the window above was clicked"
    ;;
two_dialogs)
    # The topmost of two visible dialogs is clicked, and the other once it is raised.
    start_desktop
    start_standin stay 'pointer'
    start_second stay
    tool raise 710 160
    topmost_is '^700 150 visible normal GNU Backgammon - Dice$'
    start_feeder '21 64 35'
    wait_for "$work/second" '^release' 1 "$patience"
    tool raise 210 160
    topmost_is '^200 150 visible normal GNU Backgammon - Dice$'
    wait_for "$work/clicks" '^release' 1 "$patience"
    stop_feeder
    # The first roll into the one on top (again, should it wait there a second), the next into
    # the other once it is raised: a dialog no longer found counts as closed.
    first=$(awk '$1 == "press" { print $6 $7 }' "$work/second" | sort -u | tr '\n' ' ')
    then=$(awk '$1 == "press" { print $6 $7; exit }' "$work/clicks")
    [ "$first" = '21 ' ] && [ "$then" = 64 ] ||
        fail "clicks out of file order: topmost $first; then $then"
    ;;
dice_file_in_any_language)
    # A dice file under a folder named in Polish and Chinese letters, named on the command line:
    # opened, its rolls entered, its name shown as it is (UTF-8 where the output is a file).
    start_desktop
    start_standin close 'pointer' --appearances 2
    mkdir -p "$work/run/Łukasz/棋"
    printf '35 13\n' >"$work/run/Łukasz/棋/rolls.txt"
    (cd "$work/run" && exec wine "$feeder" --once 'Łukasz\棋\rolls.txt' >"$work/out") &
    feeder_pid=$!
    pids+=("$feeder_pid")
    feeder_ends 0
    start_up_line "$work/run/Łukasz/棋/rolls.txt" '2 rolls'
    expect_lines 'Rolled: 35 ' 'Rolled: 31 ' 'End of dice file: every roll has gone in'
    expect_cells '3 5\n3 1'
    ;;
titles_in_other_languages)
    # A Unicode dialog titled as the program's German, Japanese and Turkish translations title
    # it, a title for each appearance in turn, then German again: each title said once, as the
    # dialog is first found under it, every roll in once.
    start_desktop
    start_standin close 'pointer' --appearances 4 --title 'GNU Backgammon - Würfel' \
        --title 'GNU Backgammon - ダイス' --title 'GNU Backgammon . Zar'
    found='Found the dice dialog as'
    lines_for '35 13 66 21' '3 5\n3 1\n6 6\n2 1' "$found \"GNU Backgammon - Würfel\"" \
        'Rolled: 35 ' "$found \"GNU Backgammon - ダイス\"" 'Rolled: 31 ' \
        "$found \"GNU Backgammon . Zar\"" 'Rolled: 66 ' 'Rolled: 21 ' \
        'End of dice file: every roll has gone in'
    roll_output | tr -d '\r'
    ;;
unknown_title)
    # Under a title the tool has not heard of: the stand-in run as gnubg.exe, its dialog owned by
    # a main window, is GNU Backgammon's own dialog, known by its dice grid, and gets every roll.
    # Beside it, in view all along, the stand-in as itself (another program) under the same
    # title, owned as well and showing the grid, and gnubg.exe's dialog under another unknown
    # title showing none: neither is ever clicked.
    start_desktop
    cp "$standin" "$work/gnubg.exe"
    unknown='GNU Backgammon - Ĵetkuboj'
    wine "$standin" stay 700 150 "$work/other" --title "$unknown" --owner yes &
    pids+=($!)
    wine "$work/gnubg.exe" stay 700 500 "$work/blank" --title 'GNU Backgammon - Konsileto' \
        --owner yes --variant blank --size 449x276 &
    pids+=($!)
    wait_for "$work/other" '^pointer' 1 "$patience"
    wait_for "$work/blank" '^pointer' 1 "$patience"
    standin=$work/gnubg.exe
    start_standin close 'pointer' --appearances 3 --title "$unknown" --owner yes
    lines_for '35 13 66' '3 5\n3 1\n6 6' \
        "Found the dice dialog as \"$unknown\" (by its dice: a title the tool did not know)" \
        'Rolled: 35 ' 'Rolled: 31 ' 'Rolled: 66 ' 'End of dice file: every roll has gone in'
    ! grep '^press' "$work/other" "$work/blank" || fail "another window was clicked"
    roll_output | tr -d '\r'
    ;;
started_elsewhere)
    # Explorer starts a program in its own folder; a command prompt, in the prompt's folder.
    # Either way the dice file is the one in the working directory.
    start_desktop
    start_standin stay 'pointer'
    mkdir "$work/app"
    cp "$feeder" "$work/app/dicefeeder.exe"
    printf '66\n' >"$work/app/dicefile.txt"
    feeder=$work/app/dicefeeder.exe
    (cd "$work/app" && exec wine ./dicefeeder.exe >"$work/out") &
    feeder_pid=$!
    pids+=("$feeder_pid")
    wait_for "$work/out" '^Rolled' 1 "$patience"
    stop_feeder
    expect_lines 'Rolled: 66 '
    start_feeder '21\n'
    wait_for "$work/out" '^Rolled' 1 "$patience"
    stop_feeder
    expect_lines 'Rolled: 21 '
    expect_cells '6 6\n2 1'
    ;;
match_record_replay)
    start_desktop
    start_standin close 'pointer' --appearances 5
    replays_record 'pointer'
    ;;
galaxy_record_replay)
    # A Backgammon Galaxy record (tests/unit/records/dialects), its lines ended as Windows ends
    # them: --check reads it whole, each game as a second reading gives it; then its game 1 goes
    # into the stand-in, the opening (lasse's 2, balarau's 1) and its 8 rolls, and the next
    # dialog finds the game out of rolls.
    sed 's/$/\r/' "$(dirname "$0")/../unit/records/dialects/galaxy_resignation.mat" \
        >"$work/run/galaxy.mat"
    # The display first: Wine's server, started by the first program, keeps the display it found.
    start_desktop
    (cd "$work/run" && exec timeout 60 wine "$feeder" --check galaxy.mat </dev/null) |
        tr -d '\r' >"$work/check" || fail "--check found fault with the record: $(cat "$work/check")"
    [ "$(cat "$work/check")" = "Game 1: opening 21, lasse (player 0) starts; 8 rolls after it; lasse 0, balarau 0
Game 2: opening 61, lasse (player 0) starts; 21 rolls after it; lasse 0, balarau 1
Game 3: opening 64, lasse (player 0) starts; 33 rolls after it; lasse 2, balarau 1
galaxy.mat: 3 games, 65 rolls, 3 point match: read whole" ] || fail "--check says: $(cat "$work/check")"
    start_standin close 'pointer' --appearances 10
    (cd "$work/run" && exec wine "$feeder" galaxy.mat >"$work/out") &
    feeder_pid=$!
    pids+=("$feeder_pid")
    wait_for "$work/out" '^Game 1 of the record has no more rolls' 1 "$patience"
    stop_feeder
    expect_lines 'Game 1 of the record starts: lasse 0, balarau 0 (3 point match)' \
        'Rolled: 21 ' 'Rolled: 43 ' 'Rolled: 43 ' 'Rolled: 44 ' 'Rolled: 44 ' 'Rolled: 44 ' \
        'Rolled: 51 ' 'Rolled: 65 ' 'Rolled: 53 ' \
        'Game 1 of the record has no more rolls: enter the rest yourself'
    expect_cells '2 1\n4 3\n4 3\n4 4\n4 4\n4 4\n5 1\n6 5\n5 3'
    ;;
missing_dice_file)
    # No console attached: the key wait ends at once.
    start_desktop
    status=0
    (cd "$work/run" && exec timeout 60 wine "$feeder" >"$work/out" </dev/null) || status=$?
    [ "$status" = 1 ] || fail "exit status $status, not 1"
    expect_output "Can't open dice file\r\ndicefile.txt: No such file or directory\r\nLooked in $(escaped_path "$work/run").\r\n"
    ;;
*)
    fail "no such case"
    ;;
esac
echo "ok ($case_name)"
