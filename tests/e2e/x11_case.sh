#!/usr/bin/env bash
# One end-to-end case: the real dicefeeder on a throwaway Xvfb display, against the stand-in
# dialog, in a working directory of its own.
#   x11_case.sh CASE DICEFEEDER STANDIN_DIALOG POINTER
set -euo pipefail

case_name=$1
feeder=$2
standin=$3
pointer=$4
standin_wm=${5:-}

source "$(dirname "$0")/lib.sh"

# search_windows ARGUMENT...: xdotool search, once more when a window went while it searched (it
# gives up then, as a stand-in that closes its own window makes it); nothing found is no error.
search_windows() {
    local deadline=$((SECONDS + patience)) found
    until found=$(xdotool search "$@" 2>"$work/xdotool.err") || [ ! -s "$work/xdotool.err" ]; do
        [ $SECONDS -lt $deadline ] || fail "xdotool search: $(cat "$work/xdotool.err")"
        sleep 0.1
    done
    echo "$found"
}

# show_standin: the stand-in that is not in view (unmapped or iconified) mapped and raised, as
# passed_over needs it.
show_standin() {
    local all visible id
    all=$(search_windows --name '^GNU Backgammon - Dice$' | sort)
    visible=$(search_windows --onlyvisible --name '^GNU Backgammon - Dice$' | sort)
    id=$(comm -23 <(echo "$all") <(echo "$visible") | head -n1)
    [ -n "$id" ] || fail "no dialog out of view to show"
    xdotool windowmap "$id" windowraise "$id"
}

# click_cycle, from a pointer at (7, 9), which is where it ends too.
click_cycle_from_7_9() {
    "$pointer" 7 9
    click_cycle
    [ "$(grep '^pointer' "$work/clicks" | sort -u)" = "pointer 7 9" ] ||
        fail "the pointer was not put back"
    [ "$("$pointer")" = "7 9" ] || fail "the pointer did not end where it began"
}

# start_standin_wm MODE [MS]: the stand-in window manager (standin_wm.cpp), once it manages the
# screen; it logs to wm.log.
start_standin_wm() {
    "$standin_wm" "$@" "$work/wm.log" &
    pids+=($!)
    wait_for "$work/wm.log" '^managing' 1 10
}

# placed_then_pressed MOVES: two rolls into a dialog that closes after each click, under the
# stand-in window manager, the feeder started first (so that it hears all the window manager
# says of each dialog): each dialog pressed in its roll's cell within a second of its showing,
# not at the loop's bound for a desktop that never places it (PLACE_MS, 3 s); with MOVES yes,
# only once the window manager has moved its frame from the corner.
placed_then_pressed() {
    start_feeder '53 64' --once
    wait_for "$work/out" 'Waiting for the dice dialog' 1 "$patience"
    start_standin close reparented --appearances 2
    feeder_ends 0
    expect_lines 'Rolled: 53 ' 'Rolled: 64 ' 'End of dice file: every roll has gone in'
    expect_cells '5 3\n6 4'
    sort -n -k2 <(awk '$1 == "mapped" { print "mapped", $2 } $1 == "press" { print "press", $5 }' \
        "$work/clicks") <(awk '$1 == "moved" { print "moved", $4 }' "$work/wm.log") |
        awk -v moves="$1" '
            $1 == "mapped" { shown = $2; moved = 0 }
            $1 == "moved" { moved = 1 }
            $1 == "press" { n++; if ($2 - shown >= 1000 || (moves == "yes" && !moved)) bad = n
                            printf "pressed %d ms after it showed%s\n", $2 - shown,
                                   moved ? ", after its move" : "" }
            END { exit bad != 0 || n != 2 }' || fail "a dialog pressed late, or before its move"
}

# The dialog's looks, as measured on the real one: the default size (cells 56 x 28 at a pitch of
# 60 x 36, the opening roll's variant), and the later roll's dialog beside a maximised board.
DEFAULT_LOOK=()
LARGE_LOOK=(--variant later --cell 140x70 --gap 10x20 --at 76,29 --size 978x600)
# A dark theme whose dice have round corners, the background showing there.
DARK_THEME_LOOK=(--variant later --cell 84x42 --gap 6x12 --at 72,25 --background 3c3f41 --corner 5)
# Cells of 70 x 35 at a pitch of 75 x 45: every fixed point at a cell's centre.
FIXED_POINT_LOOK=(--cell 70x35 --gap 5x10 --at 70,23)

case "$case_name" in
closing_dialog)
    start_x
    start_standin close mapped --appearances 4
    click_cycle_from_7_9
    ;;
closing_dialog_under_window_manager)
    start_x
    start_window_manager
    start_standin close reparented --appearances 4
    click_cycle_from_7_9
    ;;
dialog_that_stays_open)
    # A dialog that takes no click: the same roll again, a second after each press, never the
    # next; where the fixed points lie in the cells, they are clicked as they are.
    start_x
    start_standin stay mapped "${FIXED_POINT_LOOK[@]}"
    again_into_open_dialog
    expect_presses '180 40\n180 40\n180 40'
    # Never again within 900 ms, by the server's clock (a busy machine may only make it later).
    awk '$1 == "press" { if (last && $4 - last < 900) bad = 1; last = $4 }
         END { exit bad }' "$work/clicks" || fail "presses less than a second apart"
    ;;
dialog_that_ignores_its_first_click)
    # The first click is not taken: the same roll goes in again, then the next roll into the
    # next dialog, a later roll's.
    start_x
    start_standin close mapped --ignore-clicks 1 --appearances 2
    lines_for '53 64' '5 3\n5 3\n6 4' 'Rolled: 53 ' \
        'Roll 53 again: the dialog did not take the click' 'Rolled: 64 ' \
        'End of dice file: every roll has gone in'
    ;;
dialog_that_never_takes_a_click)
    # A dialog that takes none of its clicks (a busy program, a right click where a left one was
    # meant): three presses of the same roll, one line that says why, then no more presses.
    start_x
    start_standin stay mapped
    start_feeder '53 64'
    wait_for "$work/out" '^Roll 53 waits: the dialog does not take' 1 "$patience"
    # Another press would come within a second (TAKE_MS) of the line: none in twice that.
    ! wait_for_quietly "$work/clicks" '^press' 4 2 || fail "a fourth press came"
    stop_feeder
    expect_lines 'Rolled: 53 ' 'Roll 53 again: the dialog did not take the click' \
        'Roll 53 again: the dialog did not take the click' \
        "Roll 53 waits: the dialog does not take the tool's clicks: is GNU Backgammon busy, run as administrator, or are the mouse buttons swapped?"
    expect_cells '5 3\n5 3\n5 3'
    ;;
ending_puts_the_pointer_back)
    # The user's pointer on the dialog: after the press it rests off the dialog, and the tool
    # ended (SIGTERM) while the dialog stays open puts it back before it ends, as the signal ends
    # a program.
    start_x
    "$pointer" 300 300
    start_standin stay mapped
    start_feeder '53'
    wait_for "$work/clicks" '^pointer' 1 "$patience"
    away=$(awk '$1 == "pointer" { print $2, $3 }' "$work/clicks")
    [ "$away" != "300 300" ] || fail "the pointer rested on the dialog after the press"
    kill -TERM "$feeder_pid"
    status=0
    wait "$feeder_pid" || status=$?
    [ "$status" = 143 ] || fail "dicefeeder ended with status $status, not as SIGTERM ends it"
    [ "$("$pointer")" = "300 300" ] || fail "the pointer is at $("$pointer"), not put back"
    echo "off the dialog at $away, back at 300 300 at the end"
    ;;
served_at_once)
    # Served in milliseconds, not at the next second.
    start_x
    start_standin reopen mapped
    served_at_once
    ;;
dialog_that_moves_once | dialog_that_keeps_moving)
    # A dialog that moves once the moment it is shown, as a compositor places a new window, so
    # that the move races the feeder's look and press; or then every 40 ms without end. Every
    # press lands in the cell of the roll printed for it.
    start_x
    if [ "$case_name" = dialog_that_moves_once ]; then
        start_standin reopen mapped --moves 1
    else
        start_standin reopen mapped --moves -1 --every 40
    fi
    numbers='11 22 33 44 55 66 12 34 56 21 43 65 13 24 35 46 31 42 53 64 15 26 51 62'
    start_feeder "$numbers" --once
    feeder_ends 0
    printed=$(roll_output | sed -n 's/^Rolled: \([1-6]\)\([1-6]\) $/\1 \2/p')
    [ "$printed" = "$(tr ' ' '\n' <<<"$numbers" | sed 's/./& /; s/ $//')" ] ||
        fail "printed other rolls: $(echo $printed)"
    expect_cells "$printed"
    grep -q '^moved' "$work/clicks" || fail "the dialog never moved"
    echo "moves: $(grep -c '^moved' "$work/clicks"), presses: $(grep -c '^press' "$work/clicks")"
    ;;
numbers_that_are_not_rolls)
    start_x
    start_standin reopen mapped
    lines_for '31,7 70\n123 99999999999 64' '3 1\n6 4' 'Rolled: 31 ' 'Not a roll: 7' \
        'Not a roll: 70' 'Not a roll: 123' 'Not a roll: 2147483647' 'Rolled: 64 ' \
        'End of dice file: every roll has gone in'
    start_up_line "$work/run/dicefile.txt" '2 rolls, and 4 numbers that are not rolls'
    ;;
file_without_numbers)
    # Said once for the dialog, which gets no click.
    start_x
    start_standin stay mapped
    start_feeder 'no numbers here\n'
    wait_for "$work/out" '^No rolls in dice file' 1 "$patience"
    stop_feeder
    expect_lines 'No rolls in dice file'
    expect_cells ''
    start_up_line "$work/run/dicefile.txt" '0 rolls'
    ;;
hidden_dialog)
    start_x
    passed_over unmapped unmapped
    ;;
iconified_dialog)
    start_x
    start_window_manager
    passed_over iconified iconified
    ;;
flapping_dialog)
    # A dialog that comes and goes at random moments, now and then between the lookup and the
    # click: the feeder stays up, its lines follow the file exactly, and every press the
    # dialog receives is in the cell of a roll just printed.
    start_x
    "$standin" flap 200 150 "$work/clicks" "${FLAP_APPEARANCES:-300}" &
    pids+=($!)
    start_feeder '11 21 22 31 32 33 41 42 43 44 51 52 53 54 55 61 62 63 64 65 66\n'
    wait_for "$work/clicks" '^done' 1 $((${FLAP_APPEARANCES:-300} * 2 + 60))
    stop_feeder
    awk -v rolls='11 21 22 31 32 33 41 42 43 44 51 52 53 54 55 61 62 63 64 65 66' '
        BEGIN { n = split(rolls, roll, " ") }
        FILENAME == ARGV[1] && FNR == 1 && /^Dice file / { next }
        FILENAME == ARGV[1] && /^End of dice file: starting again/ { next }
        FILENAME == ARGV[1] && /^Roll [1-6][1-6] again: / {
            # The same roll pressed once more, into a dialog that had not taken it.
            if (!rolled || $2 != written) { print "line " FNR ": " $0; bad = 1 }
            lines++
            cells[lines] = cells[lines - 1]
            next
        }
        FILENAME == ARGV[1] {
            if ($0 != "Rolled: " roll[rolled % n + 1] " ") {
                print "line " FNR ": " $0
                bad = 1
                next
            }
            written = roll[rolled % n + 1]
            rolled++
            cells[++lines] = substr($2, 1, 1) " " substr($2, 2, 1)
            next
        }
        $1 == "press" {
            presses++
            while (next_line < lines && cells[++next_line] != $6 " " $7) {}
            if (cells[next_line] != $6 " " $7) { print "press off the rolls: " $0; bad = 1 }
        }
        $1 == "mapped" { appearances++ }
        END {
            printf "appearances %d, rolls %d, presses %d\n", appearances, rolled, presses
            # A line for every press made, and a press for every line.
            if (presses != lines) { print "lines " lines ", presses " presses; bad = 1 }
            exit bad
        }' "$work/out" "$work/clicks" || fail "lines or presses out of order"
    ;;
grid_56x28_opening | grid_140x70_later | grid_140x70_later_under_window_manager | \
    grid_84x42_dark_theme)
    start_x
    case $case_name in
    grid_56x28_opening) look=("${DEFAULT_LOOK[@]}") variant=opening ;;
    grid_140x70_later) look=("${LARGE_LOOK[@]}") variant=later ;;
    grid_140x70_later_under_window_manager)
        start_window_manager
        look=("${LARGE_LOOK[@]}") variant=later
        ;;
    grid_84x42_dark_theme) look=("${DARK_THEME_LOOK[@]}") variant=later ;;
    esac
    start_standin reopen mapped "${look[@]}"
    clicks_into_cells "$variant"
    ;;
depth_8 | depth_16 | depth_30)
    # The stand-in at the real dialog's default size, where most fixed points lie in other
    # cells, on a display of another depth. At 16 and 30 bits every press is in the printed
    # roll's cell: first the opening roll, then later ones. At 8 bits (PseudoColor) the pixels
    # are not read, and nothing is clicked.
    SCREEN=1280x1024x${case_name#depth_} start_x
    if [ "$case_name" = depth_8 ]; then
        start_standin stay mapped
        waits="Roll 35 waits: the dialog's pixels can't be read"
        start_feeder '35 13'
        wait_for "$work/out" "^$waits" 1 "$patience"
        stop_feeder
        expect_lines "$waits"
        expect_cells ''
    else
        start_standin close mapped --appearances 4
        click_cycle
        expect_aimed
    fi
    ;;
opening_roll_as_written)
    # The opening roll's dialog, closing after the click and coming back for later rolls: 24
    # goes in as written (player 0's 2, player 1's 4: player 1 starts), 42 and 24 after it as
    # the same later roll, larger die first; then 33, a later double.
    start_x
    start_standin close mapped
    lines_for '24 42 24 33\n' '2 4\n4 2\n4 2\n3 3' 'Rolled: 24 ' 'Rolled: 42 ' 'Rolled: 42 ' \
        'Rolled: 33 ' 'End of dice file: every roll has gone in'
    expect_aimed
    ;;
covered_cell | covered_cell_and_gaps | covered_cell_under_window_manager | \
    covered_cell_under_picom | covered_cell_under_xcompmgr)
    # A plain window over the cell of 53 until the roll has said it waits: 53 waits, then goes in
    # where it belongs; 41 before it goes in at once. The cover hides just the cell, or the gaps
    # around it too (as a window manager's frame around it does); under a compositing manager
    # the dialog's pixels are whole beneath it.
    start_x
    look=("${DEFAULT_LOOK[@]}")
    cover=5,3
    case $case_name in
    covered_cell_and_gaps) cover=323,91,64,36 ;; # cell 5 3 of the default look, 4 px around
    covered_cell_under_window_manager) start_window_manager ;;
    covered_cell_under_picom)
        start_window_manager
        start_compositor picom --backend xrender
        ;;
    covered_cell_under_xcompmgr)
        start_compositor xcompmgr -a
        look=("${LARGE_LOOK[@]}")
        ;;
    esac
    start_standin reopen covered "${look[@]}" --cover "$cover" --cover-until "$work/uncover"
    covered_roll_waits
    expect_aimed
    ;;
dialog_without_grid)
    # A dialog without a dice grid, large enough to hold 53's fixed point (405, 130): a click
    # there would be a guess, so 53 waits, says so once, nothing pressed; once the dialog shows
    # its grid, the same 53 goes into its cell.
    waits='Roll 53 waits: no dice grid found in the dialog'
    start_x
    start_standin stay mapped --variant blank --size 600x320
    blank=${pids[-1]}
    start_feeder '53 21'
    wait_for "$work/out" "^$waits" 1 "$patience"
    kill "$blank"
    wait "$blank" 2>/dev/null || true
    expect_cells ''
    "$standin" close 200 150 "$work/clicks" --appearances 1 &
    pids+=($!)
    wait_for "$work/out" '^Rolled' 1 "$patience"
    stop_feeder
    expect_lines "$waits" 'Rolled: 53 '
    expect_cells '5 3'
    ;;
left_handed_mouse)
    # The buttons swapped for a left hand, as xmodmap sets them (while a client is connected:
    # the stand-in; Xvfb has 10 buttons), then put back while the tool runs, then swapped the
    # other way: every press comes to the dialog as button 1, the only one it takes.
    start_x
    start_standin close mapped --appearances 5
    xmodmap -e 'pointer = 3 2 1 4 5 6 7 8 9 10'
    start_feeder '35 13 66 21 64' --once
    wait_for "$work/clicks" '^release' 2 "$patience"
    xmodmap -e 'pointer = 1 2 3 4 5 6 7 8 9 10'
    wait_for "$work/clicks" '^release' 4 "$patience"
    xmodmap -e 'pointer = 2 1 3 4 5 6 7 8 9 10'
    feeder_ends 0
    expect_lines 'Rolled: 35 ' 'Rolled: 31 ' 'Rolled: 66 ' 'Rolled: 21 ' 'Rolled: 64 ' \
        'End of dice file: every roll has gone in'
    expect_cells '3 5\n3 1\n6 6\n2 1\n6 4'
    [ "$(awk '$1 == "press" { print $8 }' "$work/clicks" | sort -u)" = 1 ] ||
        fail "a press came as another button than 1: $(grep '^press' "$work/clicks")"
    ;;
screen_that_grows)
    # The screen made smaller (RandR) before the tool starts, and a dialog beyond it: off the
    # screen, its roll waits; once the screen grows to hold it, the tool follows and serves it.
    SCREEN=1600x1200x24 start_x
    xrandr --fb 800x600 >/dev/null 2>&1 || true # its one output stays as large: said, done
    [ "$(xdpyinfo | awk '/dimensions:/ { print $2 }')" = 800x600 ] ||
        fail "the screen did not shrink"
    start_feeder '53 21'
    "$standin" stay 600 450 "$work/clicks" &
    pids+=($!)
    wait_for "$work/clicks" '^mapped' 1 10
    wait_for "$work/out" '^Roll 53 waits: part of the dialog is off the screen' 1 "$patience"
    xrandr --fb 1600x1200 || fail "the screen did not grow"
    wait_for "$work/out" '^Rolled' 1 "$patience"
    stop_feeder
    expect_lines 'Roll 53 waits: part of the dialog is off the screen' 'Rolled: 53 '
    expect_cells '5 3'
    ;;
titles_in_other_languages)
    # The stand-in titled as the program's translations title the dialog, a title for each
    # appearance in turn: German, Japanese, Turkish, Czech (an en dash), Romanian, then German
    # again. The title is said once, as the dialog is first found under it; every roll goes in.
    start_x
    start_standin close mapped --appearances 6 --title 'GNU Backgammon - Würfel' \
        --title 'GNU Backgammon - ダイス' --title 'GNU Backgammon . Zar' \
        --title 'GNU Backgammon – Kostky' --title 'Table GNU - Zaruri'
    found='Found the dice dialog as'
    lines_for '35 13 66 21 64 55' '3 5\n3 1\n6 6\n2 1\n6 4\n5 5' \
        "$found \"GNU Backgammon - Würfel\"" 'Rolled: 35 ' "$found \"GNU Backgammon - ダイス\"" \
        'Rolled: 31 ' "$found \"GNU Backgammon . Zar\"" 'Rolled: 66 ' \
        "$found \"GNU Backgammon – Kostky\"" 'Rolled: 21 ' "$found \"Table GNU - Zaruri\"" \
        'Rolled: 64 ' 'Rolled: 55 ' 'End of dice file: every roll has gone in'
    roll_output | tr -d '\r'
    ;;
unknown_title)
    # Under a title the tool has not heard of (a translation of a later version): GNU
    # Backgammon's dialog (its class, a dialog) is known by its dice grid and gets every roll.
    # Beside it, in view all along, another program's dialog under the same title showing the
    # grid, and a dialog of GNU Backgammon's under another unknown title showing none: neither
    # is ever clicked.
    start_x
    unknown='GNU Backgammon - Ĵetkuboj'
    "$standin" stay 750 150 "$work/other" --title "$unknown" --class firefox,Firefox \
        --dialog yes &
    pids+=($!)
    "$standin" stay 750 500 "$work/blank" --title 'GNU Backgammon - Konsileto' \
        --class gnubg,Gnubg --dialog yes --variant blank --size 449x276 &
    pids+=($!)
    wait_for "$work/other" '^mapped' 1 10
    wait_for "$work/blank" '^mapped' 1 10
    start_standin close mapped --appearances 3 --title "$unknown" --class gnubg,Gnubg \
        --dialog yes
    lines_for '35 13 66' '3 5\n3 1\n6 6' \
        "Found the dice dialog as \"$unknown\" (by its dice: a title the tool did not know)" \
        'Rolled: 35 ' 'Rolled: 31 ' 'Rolled: 66 ' 'End of dice file: every roll has gone in'
    ! grep '^press' "$work/other" "$work/blank" || fail "another window was clicked"
    roll_output | tr -d '\r'
    ;;
match_record_replay)
    start_x
    start_standin close mapped --appearances 5
    replays_record mapped
    ;;
dice_file_argument)
    # The dice file named on the command line, through a path with a blank, from elsewhere.
    start_x
    start_standin reopen mapped
    mkdir "$work/my rolls"
    printf '53 21\n' >"$work/my rolls/first game.txt"
    printf '66\n' >"$work/run/dicefile.txt"
    (cd "$work/run" && exec "$feeder" --once "$work/my rolls/first game.txt" >"$work/out") &
    feeder_pid=$!
    pids+=("$feeder_pid")
    feeder_ends 0
    start_up_line "$work/my rolls/first game.txt" '2 rolls'
    expect_lines 'Rolled: 53 ' 'Rolled: 21 ' 'End of dice file: every roll has gone in'
    expect_cells '5 3\n2 1'
    status=0
    (cd "$work/run" && exec timeout 5 setsid -w "$feeder" "$work/no such.txt" >"$work/out" \
        </dev/null) || status=$?
    [ "$status" = 1 ] || fail "exit status $status, not 1"
    expect_output "Can't open dice file\n$work/no such.txt: No such file or directory\nLooked in $work.\n"
    ;;
missing_dice_file)
    # No terminal to wait on (setsid), no display: it must neither need nor open one. The file
    # is missing, or is a folder; each time the file as tried and the system's reason, status 1.
    unopenable() {
        local status=0
        (cd "$work/run" && unset DISPLAY && exec timeout 5 setsid -w "$feeder" "$@" \
            >"$work/out" </dev/null) || status=$?
        [ "$status" = 1 ] || fail "$*: exit status $status, not 1"
    }
    unopenable
    looked="Looked in $work/run.\n"
    expect_output "Can't open dice file\ndicefile.txt: No such file or directory\n$looked"
    mkdir "$work/run/dicefile.txt" "$work/run/rolls"
    unopenable
    expect_output "Can't open dice file\ndicefile.txt: Is a directory\n$looked"
    unopenable rolls/
    expect_output "Can't open dice file\nrolls/: Is a directory\n$looked"
    mkfifo "$work/run/pipe"
    unopenable pipe
    expect_output "Can't open dice file\npipe: Not a regular file\n$looked"
    ;;
no_usable_display)
    printf '35' >"$work/run/dicefile.txt"
    status=0
    (cd "$work/run" && unset DISPLAY && exec timeout 5 "$feeder" >"$work/out") || status=$?
    [ "$status" = 1 ] || fail "without a display: exit status $status, not 1"
    expect_output "Can't open display: DISPLAY is not set\n"
    status=0
    (cd "$work/run" && DISPLAY=:nowhere exec timeout 5 "$feeder" >"$work/out") || status=$?
    [ "$status" = 1 ] || fail "with no such display: exit status $status, not 1"
    expect_output "Can't open display :nowhere\n"
    start_x -extension XTEST
    status=0
    (cd "$work/run" && exec timeout 5 "$feeder" >"$work/out") || status=$?
    [ "$status" = 1 ] || fail "without XTEST: exit status $status, not 1"
    expect_output "X server has no XTEST extension\n"
    ;;
server_that_dies)
    # Killed while the feeder is at work: it ends as soon as the connection breaks, with a line.
    start_x
    start_standin stay mapped
    start_feeder '35'
    wait_for "$work/clicks" '^release' 1 "$patience"
    kill -KILL "$xvfb_pid"
    deadline=$((SECONDS + patience))
    while kill -0 "$feeder_pid" 2>/dev/null; do
        [ $SECONDS -lt $deadline ] || fail "still running $patience s after the server died"
        sleep 0.05
    done
    status=0
    wait "$feeder_pid" || status=$?
    [ "$status" = 1 ] || fail "exit status $status, not 1"
    [ "$(tail -n1 "$work/out")" = "Lost the connection to the X server" ] ||
        fail "last line: $(tail -n1 "$work/out")"
    ;;
placed_later)
    # A window manager that frames each new dialog in the screen's corner and moves it there 400 ms
    # later without a word, as weston does and any desktop under load may: pressed after the move.
    start_x
    start_standin_wm later 400
    placed_then_pressed yes
    ;;
placed_on_drawing)
    # One that moves a dialog from the corner only on a drawing after it has shown it, 100 ms
    # after it mapped it (weston without a seat): the stand-in draws itself as it is mapped, and
    # again only when asked to; the feeder asks, and presses after the move.
    start_x
    start_standin_wm drawn 100
    placed_then_pressed yes
    grep -q '^drawn again' "$work/clicks" || fail "the dialog was not asked to draw again"
    ;;
placed_in_corner)
    # One that leaves a new dialog in the corner and says so (ICCCM's word, as kwin at times):
    # pressed there at once.
    start_x
    start_standin_wm corner
    placed_then_pressed no
    ;;
*)
    fail "no such case"
    ;;
esac
echo "ok ($case_name)"
