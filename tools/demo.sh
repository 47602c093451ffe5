#!/usr/bin/env bash
# The demo: GNU Backgammon (Debian's gnubg) plays itself on a throwaway virtual display, at its
# default window size, asking for every roll with its dice dialog, and dicefeeder enters the
# first ten rolls of docs/dicefile.txt. Prints the feeder's console lines and saves a picture of
# gnubg's main window, whose move list shows the rolls entered.
#   bash tools/demo.sh [PNG]        (default: demo.png in the current directory)
set -euo pipefail

readonly rolls=10
# At gnubg's default window size the board ends 660 px down; the picture stops there.
readonly picture_height=670

# dialog_gone SECONDS: until no dice dialog is in view, for SECONDS at the most (the next one may
# follow the last so closely that none is seen to be missing).
dialog_gone() {
    local deadline=$((SECONDS + $1))
    while [ -n "$(visible_window 'GNU Backgammon - Dice')" ] && [ $SECONDS -lt "$deadline" ]; do
        sleep 0.02
    done
}

# demo PNG: the whole run; the picture goes to PNG.
demo() {
    local png=$1 main dialog
    source "$(dirname "$0")/standin_run.sh" demo gnubg xdotool imagemagick
    source "$here/tests/gnubg/gnubg.sh"

    SCREEN=1280x1024x24 start_x
    start_gnubg "$gnubg_self_play"
    main=$(wait_for_window 'GNU Backgammon' 60) || fail "gnubg showed no main window"
    # Typed at gnubg's prompt, as a user would: dice from the dice dialog from now on.
    gnubg_command 'set rng manual'
    # Named after their chequers, whoever runs the demo (gnubg names one after the login).
    gnubg_command 'set player 0 name Red'
    gnubg_command 'set player 1 name Black'
    gnubg_command 'new game'
    wait_for_window 'GNU Backgammon - Dice' 20 >/dev/null || fail "gnubg showed no dice dialog"

    start_feeder "$(cat "$here/docs/dicefile.txt")"
    wait_for "$work/out" '^Rolled: ' "$rolls" 30
    # Its click follows the line at once; its next poll is a second away.
    sleep 0.5
    stop_feeder
    # gnubg closes the dialog clicked, plays the last roll and asks for the next one. The dialog
    # that asks covers the move list, so it goes off the screen before the picture is taken.
    dialog_gone 3
    dialog=$(wait_for_window 'GNU Backgammon - Dice' 20) || fail "gnubg asked for no more dice"
    xdotool windowunmap "$dialog"
    sleep 0.5
    import -window "$main" "$work/window.png" || fail "no picture of gnubg's window"
    # Its full width, down to just below the board; 256 colours keep the felt's grain small.
    convert "$work/window.png" -crop "x$picture_height+0+0" +repage -strip -dither None \
        -colors 256 "PNG8:$png"
    cat "$work/out"
    echo "picture: $png ($(identify -format '%wx%h' "$png"), $(($(stat -c %s "$png") / 1024)) KiB)" >&2
}

demo "$(realpath -m "${1:-demo.png}")"
