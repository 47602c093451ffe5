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

# move_list_text MAIN: the move list in gnubg's main window MAIN as tesseract reads it. The list
# has one width at every window size, 430 px, its right edge 15 px in from the window's, and its
# rows start below the toolbar; a 450 x 500 cut there, scaled up three times, reads reliably.
# Parts of the list covered by another window read as black.
move_list_text() {
    local size
    size=$(window_size "$1")
    import -window "$1" -crop "450x500+$((${size%x*} - 460))+90" +repage -colorspace gray \
        -resize 300% "$work/move_list.png" 2>/dev/null || return 0
    tesseract "$work/move_list.png" - --psm 6 2>/dev/null || true
}

# recorded_rolls TEXT: the rolls in the move list's TEXT, one a line, in the order played: every
# "53:" opens a move, and the list reads row by row, the first player's column before the
# second's.
recorded_rolls() {
    grep -oE '[1-6][1-6]:' <<<"$1" | cut -c1-2 || true
}

# game_record MAIN COUNT SECONDS: the rolls in the move list of gnubg's main window MAIN, read
# again until there are COUNT of them, for SECONDS at the most: gnubg may still be playing the
# last roll entered, or drawing the list. A dice dialog, which would cover part of the list, is
# taken off the screen first; gnubg just goes on waiting for that roll.
game_record() {
    local deadline=$((SECONDS + $3)) dialog rolls
    while :; do
        dialog=$(visible_window 'GNU Backgammon - Dice')
        [ -z "$dialog" ] || xdotool windowunmap "$dialog"
        rolls=$(recorded_rolls "$(move_list_text "$1")")
        { [ "$(grep -c . <<<"$rolls")" -ge "$2" ] || [ $SECONDS -ge "$deadline" ]; } && break
        sleep 0.2
    done
    echo "$rolls"
}
