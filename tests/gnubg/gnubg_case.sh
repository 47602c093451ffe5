#!/usr/bin/env bash
# One case with the real host program: GNU Backgammon plays itself on a throwaway Xvfb, asking
# for every roll with its dice dialog, and the real dicefeeder enters the rolls of a prepared
# dice file. gnubg's own record of the game, its move list, must then hold every roll the feeder
# printed, in the file's order.
#   gnubg_case.sh CASE DICEFEEDER
# CASE sets the size of gnubg's main window (the dice dialog grows with its board) and whether a
# window manager runs.
set -euo pipefail

case_name=$1
feeder=$(realpath "$2")

here=$(cd "$(dirname "$0")" && pwd)
source "$here/../e2e/lib.sh"
source "$here/gnubg.sh"

for program in "$gnubg_program" xdotool import tesseract script; do
    command -v "$program" >/dev/null ||
        fail "no $program (Debian packages gnubg xdotool imagemagick tesseract-ocr bsdutils)"
done

# Dice from the dice dialog, gnubg playing itself.
game_settings="set rng manual\n$gnubg_self_play"

# Eight rolls, some written smaller die first, one double; the opening roll can't be a double.
dice_file='35 42\n61 23\n64 12 55 13\n'
file_order='53 42 61 32 64 21 55 31'
rolls=8

# main_window_size WIDTH HEIGHT: the rc lines that give gnubg's main window that size.
main_window_size() {
    printf 'set geometry main max no\nset geometry main width %s\nset geometry main height %s\n' \
        "$1" "$2"
}

# Per case: gnubg's main window, the window manager, and the opening roll's dialog that follows.
case "$case_name" in
default_size) main_window='' window_manager=none dialog_size=449x276 ;;
# Cells 70 x 35 at a pitch of 75 x 45: the size the fixed click points were made for.
fixed_point_size)
    main_window=$(main_window_size 1090 1100) window_manager=none dialog_size=540x330
    ;;
larger_size)
    main_window=$(main_window_size 1400 1150) window_manager=none dialog_size=813x492
    ;;
maximised_under_openbox)
    main_window='set geometry main max yes' window_manager=openbox dialog_size=995x600
    ;;
*) fail "no such case" ;;
esac

SCREEN=1600x1200x24 start_x
[ "$window_manager" = openbox ] && start_window_manager

started=$(date +%s%N)
start_gnubg "$game_settings$main_window\n"
main=$(wait_for_window 'GNU Backgammon' 60) || fail "gnubg showed no main window"
gnubg_command 'new game'
dialog=$(wait_for_window 'GNU Backgammon - Dice' 20) || fail "gnubg showed no dice dialog"
echo "gnubg started and showed its first dice dialog in $((($(date +%s%N) - started) / 1000000)) ms"
[ "$(window_size "$dialog")" = "$dialog_size" ] ||
    fail "the opening roll's dialog is $(window_size "$dialog"), not $dialog_size"

start_feeder "$dice_file"
wait_for "$work/out" '^Rolled: ' "$rolls" 30
# Its click follows a line at once; its next poll is a second away.
stop_feeder
printed=$(sed -n 's/^Rolled: \([1-6][1-6]\) $/\1/p' "$work/out")
[ "$(echo $printed)" = "$file_order" ] ||
    fail "the feeder printed $(echo $printed), not the file's $file_order"

recorded=$(game_record "$main" "$(grep -c . <<<"$printed")" 20)
echo "dialog $dialog_size; printed: $(echo $printed); recorded: $(echo $recorded);" \
    "other feeder lines: $(grep -vc '^Rolled: ' "$work/out" || true)"
[ "$recorded" = "$printed" ] || {
    echo "--- the move list as read:" >&2
    move_list_text "$main" >&2
    fail "gnubg's move list holds other rolls than the feeder printed"
}
