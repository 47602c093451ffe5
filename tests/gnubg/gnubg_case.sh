#!/usr/bin/env bash
# One case with the real host program: GNU Backgammon on a throwaway Xvfb asks for every roll
# with its dice dialog, and the real dicefeeder enters the rolls of a prepared dice file. Its
# lines must follow the file (the opening roll as written, later rolls larger die first), and
# gnubg's own record of the game must show who started and every roll, in the file's order.
#   gnubg_case.sh CASE DICEFEEDER
# Most cases have gnubg play itself, at a size of its main window (the dice dialog grows with its
# board), with or without a window manager, on a display of some depth; its move list is read
# back. person_side and person_side_program_starts play a person's side as a person does, the
# opening won by the person or by gnubg, and read gnubg's saved record.
set -euo pipefail

case_name=$1
feeder=$(realpath "$2")

here=$(cd "$(dirname "$0")" && pwd)
source "$here/../e2e/lib.sh"
source "$here/gnubg.sh"

for program in "$gnubg_program" xdotool import identify tesseract script; do
    command -v "$program" >/dev/null ||
        fail "no $program (Debian packages gnubg xdotool imagemagick tesseract-ocr bsdutils)"
done

# printed_for NUMBER...: the roll lines the feeder prints for these numbers of the dice file,
# the first entered as the opening roll (as written), the others as later rolls (larger die
# first), one "53" a line.
printed_for() {
    local number
    echo "$1"
    shift
    for number in "$@"; do
        if [ "${number:0:1}" -lt "${number:1:1}" ]; then number=${number:1:1}${number:0:1}; fi
        echo "$number"
    done
}

# printed_rolls: what the feeder has printed, one "53" a line.
printed_rolls() {
    sed -n 's/^Rolled: \([1-6][1-6]\) $/\1/p' "$work/out"
}

# main_window_size WIDTH HEIGHT: the rc lines that give gnubg's main window that size.
main_window_size() {
    printf 'set geometry main max no\nset geometry main width %s\nset geometry main height %s\n' \
        "$1" "$2"
}

# since MS: how many milliseconds since MS (date +%s%3N).
since() {
    echo $(($(date +%s%3N) - $1))
}

# new_game RC_LINES: gnubg started with RC_LINES (start_gnubg), its main window in $main, and a
# new game begun; once its opening roll's dialog shows, that dialog is checked to be
# $dialog_size.
new_game() {
    local started dialog
    started=$(date +%s%3N)
    start_gnubg "$1"
    main=$(wait_for_window 'GNU Backgammon' 60) || fail "gnubg showed no main window"
    gnubg_command 'new game'
    dialog=$(wait_for_window 'GNU Backgammon - Dice' 30) || fail "gnubg showed no dice dialog"
    echo "gnubg started and showed its first dice dialog in $(since "$started") ms"
    [ "$(window_size "$dialog")" = "$dialog_size" ] ||
        fail "the opening roll's dialog is $(window_size "$dialog"), not $dialog_size"
}

# self_play: gnubg plays itself with the dice of $dice_file; $starter wins the opening roll.
self_play() {
    local numbers printed recorded
    read -r -a numbers <<<"$(printf '%b' "$dice_file" | tr '\n' ' ')"
    new_game "set rng manual\n$gnubg_self_play$main_window\n"
    start_feeder "$dice_file"
    wait_for "$work/out" '^Rolled: ' "${#numbers[@]}" 60
    # Its click follows a line at once; its next poll is a second away.
    stop_feeder
    printed=$(printed_rolls)
    [ "$printed" = "$(printed_for "${numbers[@]}")" ] ||
        fail "the feeder printed $(echo $printed), not $(echo $(printed_for "${numbers[@]}"))"

    recorded=$(game_record "$main" "${#numbers[@]}" 30)
    echo "dialog $dialog_size; file: ${numbers[*]}; printed: $(echo $printed);" \
        "recorded: $(echo $recorded | sed 's/player/p/g'); other feeder lines:" \
        "$(grep -vc '^Rolled: ' "$work/out" || true)"
    [ "$recorded" = "$(expected_plays "$starter" "${numbers[@]}")" ] || {
        echo "--- the move list as read:" >&2
        tesseract "$work/move_list.png" - --psm 6 >&2 2>/dev/null || true
        fail "gnubg's move list holds other plays than: $(echo $(expected_plays "$starter" \
            "${numbers[@]}"))"
    }
}

# The person's side, player 1: gnubg asks the person for each roll (automatic rolling off), the
# test asks for it through gnubg's window as a person does, and types the person's move at
# gnubg's prompt: the first move of gnubg's own hint.
person=$(id -un) # gnubg names player 1 after the login

# sync NAME: until gnubg reads its prompt again (it has played and waits for the person), then
# the position as gnubg exports it, in $work/NAME.txt.
sync() {
    gnubg_command "export position text $work/$1.txt"
    local deadline=$((SECONDS + 60))
    until grep -q 'Output generated' "$work/$1.txt" 2>/dev/null; do
        [ $SECONDS -lt $deadline ] || fail "gnubg did not come back to its prompt ($1)"
        sleep 0.05
    done
}

# person_moves N: the person's move after the file's roll number N, when it has one to make: gnubg's
# first hint, typed as the person's move. A roll the person can't use is played by gnubg itself.
person_moves() {
    sync "rolled_$1"
    grep -Eq "^Move number [0-9]+: +$person to play [1-6][1-6]" "$work/rolled_$1.txt" ||
        return 0
    gnubg_command hint
    sync "hint_$1"
    local move
    move=$(awk '/^ +1\. / { sub(/^ +1\. +Cubeful [0-9]-ply +/, ""); sub(/ +Eq\..*/, ""); print
                           exit }' "$work/hint_$1.txt")
    [ -n "$move" ] || fail "no hint for the person's roll number $1"
    local hint
    hint=$(visible_window 'GNU Backgammon - Hint' || true)
    [ -z "$hint" ] || xdotool key --window "$hint" Escape 2>/dev/null || true
    gnubg_command "move $move"
}

# rolled COUNT: until the feeder has printed COUNT rolls.
rolled() {
    wait_for "$work/out" '^Rolled: ' "$1" 60
}

# person_side OPENER: the person plays player 1 against gnubg; OPENER (player0, gnubg, or
# player1, the person) wins the opening roll. After it the players take turns: gnubg's rolls go in
# as its dialog comes, the person's once the person has asked for them.
person_side() {
    local opener=$1 numbers count player asked=0 person_rolls printed recorded
    read -r -a numbers <<<"$(printf '%b' "$dice_file" | tr '\n' ' ')"
    new_game 'set rng manual\nset player 0 gnubg\nset player 1 human
set player 0 chequerplay evaluation plies 0\nset evaluation chequerplay evaluation plies 0
set cube use off\nset automatic roll off\nset automatic game off\n'
    start_feeder "$dice_file"
    rolled 1
    [ "$opener" = player0 ] || person_moves 1
    player=$opener
    for ((count = 2; count <= ${#numbers[@]}; count++)); do
        if [ "$player" = player0 ]; then player=player1; else player=player0; fi
        if [ "$player" = player1 ]; then
            # gnubg has played and waits for the person, who asks for the roll: a click on the
            # board, or the roll key, Ctrl+R, in turn.
            sync "to_roll_$count"
            asked=$((asked + 1))
            if ((asked % 2)); then
                xdotool mousemove --window "$main" 365 535 click 1
            else
                xdotool key --window "$main" ctrl+r
            fi
            rolled "$count"
            person_moves "$count"
        else
            rolled "$count"
        fi
    done
    sync end
    stop_feeder
    gnubg_command "save game $work/game.sgf"
    local deadline=$((SECONDS + 30))
    until grep -q ';' "$work/game.sgf" 2>/dev/null && [ -n "$(saved_record "$work/game.sgf")" ] &&
        [ "$(saved_record "$work/game.sgf" | wc -l)" -ge "${#numbers[@]}" ]; do
        [ $SECONDS -lt $deadline ] || fail "gnubg saved no record of ${#numbers[@]} plays"
        sleep 0.1
    done
    printed=$(printed_rolls)
    recorded=$(saved_record "$work/game.sgf")
    person_rolls=$asked
    [ "$opener" = player0 ] || person_rolls=$((asked + 1))
    echo "dialog $dialog_size; file: ${numbers[*]}; printed: $(echo $printed); recorded:" \
        "$(echo $recorded | sed 's/player/p/g'); the person's rolls: $person_rolls," \
        "$asked asked for by board click and Ctrl+R in turn"
    [ "$printed" = "$(printed_for "${numbers[@]}")" ] ||
        fail "the feeder printed $(echo $printed), not $(echo $(printed_for "${numbers[@]}"))"
    [ "$recorded" = "$(expected_plays "$opener" "${numbers[@]}")" ] ||
        fail "gnubg's record holds other plays than: $(echo $(expected_plays "$opener" \
            "${numbers[@]}"))"
}

# The dice of the self-play cases: an opening won by player 1 (24: player 0 rolls 2, player 1
# rolls 4) or by player 0 (42), then later rolls written in both orders, one a double.
won_by_player_1='24 42\n16 23\n64 12 55 31\n'
won_by_player_0='42 35\n61 32\n46 21 55 13\n'

# Per case: gnubg's main window, the window manager, the screen's depth, the opening roll's
# dialog that follows, and the dice.
main_window='' window_manager=none depth=24 dialog_size=449x276
case "$case_name" in
default_size) dice_file=$won_by_player_1 starter=player1 ;;
# Cells 70 x 35 at a pitch of 75 x 45: the size the fixed click points were made for.
fixed_point_size)
    main_window=$(main_window_size 1090 1100) dialog_size=540x330
    dice_file=$won_by_player_0 starter=player0
    ;;
larger_size)
    main_window=$(main_window_size 1400 1150) dialog_size=813x492
    dice_file=$won_by_player_1 starter=player1
    ;;
maximised_under_openbox)
    main_window='set geometry main max yes' window_manager=openbox dialog_size=995x600
    dice_file=$won_by_player_0 starter=player0
    ;;
# A 16-bit display, as a VNC server often has: colours of 5, 6 and 5 bits.
depth_16) depth=16 dice_file=$won_by_player_1 starter=player1 ;;
# The person's side: 7 rolls of the person's, some written smaller die first. The opening 24
# (gnubg rolls 2, the person 4) is won by the person, who then asks for 6 more, gnubg's last roll
# ending the file; the opening 42 by gnubg, after which the person asks for all 7.
person_side) dice_file='24\n35 61\n24 33\n46 21\n13 55\n22 43\n26 65\n54\n' starter=player1 ;;
person_side_program_starts)
    dice_file='42\n35 61\n24 33\n46 21\n13 55\n22 43\n26 65\n54 31\n' starter=player0
    ;;
*) fail "no such case" ;;
esac

SCREEN=1600x1200x$depth start_x
[ "$window_manager" = openbox ] && start_window_manager
if [[ $case_name == person_side* ]]; then
    person_side "$starter"
else
    self_play
fi
echo "ok ($case_name)"
