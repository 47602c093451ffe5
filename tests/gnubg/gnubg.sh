# GNU Backgammon (Debian's gnubg) on the display of an end-to-end case: started, its windows
# awaited, and the rolls of its game read back from its own move list. Sourced after
# ../e2e/lib.sh, whose work directory and process list start_gnubg uses as its start_* do.

gnubg_program=/usr/games/gnubg

# gnubg playing itself: both players gnubg, choosing moves at once (0 plies); no cube, so every
# entry of the move list is a roll and its move. Lines for start_gnubg.
gnubg_self_play='set player 0 gnubg\nset player 1 gnubg
set player 0 chequerplay evaluation plies 0\nset player 1 chequerplay evaluation plies 0
set cube use off\n'

# start_gnubg RC_LINES: gnubg with a home of its own under the work directory, whose
# ~/.gnubg/gnubgrc holds RC_LINES (printf %b); gnubg runs them at start-up. It takes further
# commands only from a terminal: script gives it one, fed by a pipe that this shell holds open on
# descriptor 7 for gnubg_command. Its console goes to gnubg.log in the work directory.
start_gnubg() {
    mkdir -p "$work/home/.gnubg"
    printf '%b' "$1" >"$work/home/.gnubg/gnubgrc"
    mkfifo "$work/gnubg.in"
    exec 7<>"$work/gnubg.in"
    HOME="$work/home" script -qfc "$gnubg_program -q" /dev/null <"$work/gnubg.in" \
        >"$work/gnubg.log" 2>&1 &
    pids+=($!)
}

# gnubg_command LINE: LINE typed at gnubg's prompt (a started gnubg).
gnubg_command() {
    printf '%s\n' "$1" >&7
}

# visible_window TITLE: the id of a viewable window titled TITLE exactly, or nothing.
visible_window() {
    xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1
}

# wait_for_window TITLE SECONDS: prints the id of a viewable window titled TITLE once there is
# one; fails (status 1, nothing printed) after SECONDS.
wait_for_window() {
    local deadline=$((SECONDS + $2)) id
    while id=$(visible_window "$1"); [ -z "$id" ]; do
        [ $SECONDS -lt $deadline ] || return 1
        sleep 0.05
    done
    echo "$id"
}

# window_size ID: "WxH" of the window (the client area, under a window manager too).
window_size() {
    xwininfo -id "$1" | awk '/^  Width:/ { w = $2 } /^  Height:/ { h = $2 } END { print w "x" h }'
}

# move_list_picture MAIN PNG: the move list in gnubg's main window MAIN, as a picture made for
# reading: the list has one width at every window size, 430 px, its right edge 15 px in from the
# window's, and its rows start below the toolbar; a 450 x 500 cut there, scaled up three times,
# reads reliably. Parts of the list covered by another window show black. False when there is
# no picture.
move_list_picture() {
    local size
    size=$(window_size "$1")
    import -window "$1" -crop "450x500+$((${size%x*} - 460))+90" +repage -colorspace gray \
        -resize 300% "$2" 2>/dev/null
}

# recorded_plays PNG: the plays in the move list's picture PNG, one a line, in the order played,
# as "player0 53" or "player1 42": every "53:" opens a move; the list reads row by row, and a
# move in the left half of the picture is player 0's (the first column), in the right half
# player 1's. When player 1 starts, the first row holds only player 1's move.
recorded_plays() {
    local width
    width=$(identify -format '%w' "$1")
    tesseract "$1" - --psm 6 tsv 2>/dev/null |
        awk -F'\t' -v half=$((width / 2)) '$12 ~ /^[1-6][1-6]:$/ {
            print ($7 < half ? "player0 " : "player1 ") substr($12, 1, 2) }' || true
}

# game_record MAIN COUNT SECONDS: the plays in the move list of gnubg's main window MAIN, read
# again until there are COUNT of them, for SECONDS at the most: gnubg may still be playing the
# last roll entered, or drawing the list. A dice dialog, which would cover part of the list, is
# taken off the screen first; gnubg just goes on waiting for that roll.
game_record() {
    local deadline=$((SECONDS + $3)) dialog plays
    while :; do
        dialog=$(visible_window 'GNU Backgammon - Dice' || true)
        [ -z "$dialog" ] || xdotool windowunmap "$dialog"
        plays=''
        move_list_picture "$1" "$work/move_list.png" && plays=$(recorded_plays "$work/move_list.png")
        { [ "$(grep -c . <<<"$plays")" -ge "$2" ] || [ $SECONDS -ge "$deadline" ]; } && break
        sleep 0.2
    done
    echo "$plays"
}

# saved_record SGF: the plays of gnubg's own record of the game (`save game`), one a line, as
# recorded_plays gives them: W is player 0, B player 1; each move a node ;W[53...] (the dice
# larger first, then the move; ;B[31] for a player who could not move). A person's roll not yet
# moved is a node ;PL[B]DI[61], which may be followed by its ;B[61...] node: it counts once.
saved_record() {
    tr -d '\n' <"$1" | grep -oE ';(PL\[[BW]\]DI\[[1-6][1-6]\]|[BW]\[[1-6][1-6])' |
        sed -E 's/^;PL\[([BW])\]DI\[([1-6]{2})\]/\1 \2 rolled/; s/^;([BW])\[([1-6]{2})/\1 \2 moved/' |
        awk 'function play(k,  a) { split(k, a, " "); return (a[1] == "W" ? "player0 " : "player1 ") a[2] }
             { key = $1 " " $2 }
             $3 == "rolled" { pending = key; next }
             $3 == "moved" { if (pending != "" && pending != key) print play(pending)
                             pending = ""; print play(key) }
             END { if (pending != "") print play(pending) }'
}

# expected_plays STARTER ROLLS...: the plays gnubg records for ROLLS entered in play order, the
# first by STARTER (player0 or player1), turns taking turns; each roll larger die first.
expected_plays() {
    local player=$1 roll
    shift
    for roll in "$@"; do
        if [ "${roll:0:1}" -lt "${roll:1:1}" ]; then roll=${roll:1:1}${roll:0:1}; fi
        echo "$player $roll"
        if [ "$player" = player0 ]; then player=player1; else player=player0; fi
    done
}
