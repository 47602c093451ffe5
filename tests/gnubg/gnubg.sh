# GNU Backgammon (Debian's gnubg) on the display of an end-to-end case: started, its windows
# awaited, and the rolls of its game read back from the record it saves; and a headless weston
# with Xwayland to show it on. Sourced after ../e2e/lib.sh, whose work directory and process list
# start_gnubg and start_weston use as its start_* do.

source "$(dirname "${BASH_SOURCE[0]}")/../e2e/desktops.sh"

gnubg_program=/usr/games/gnubg

# The language gnubg speaks, as LANGUAGE names it (de, ja, tr, ...): it follows the desktop's
# language, and needs no locale made for it (LANG=C.UTF-8). Empty: its own English. The sourcing
# script may set it before each start_gnubg.
gnubg_language=${gnubg_language:-}

# gnubg_text TEXT: TEXT (one of gnubg's messages, in English) as gnubg shows it in its language,
# from its own translation: a window's title, a line it writes.
gnubg_text() {
    if [ -n "$gnubg_language" ]; then
        LANG=C.UTF-8 LANGUAGE=$gnubg_language gettext -d gnubg "$1"
    else
        printf '%s' "$1"
    fi
}

# gnubg playing itself: both players gnubg, choosing moves at once (0 plies); no cube, so every
# entry of the move list is a roll and its move; its Stop button stops it without asking first
# (see save_self_play). Lines for start_gnubg.
gnubg_self_play='set player 0 gnubg\nset player 1 gnubg
set player 0 chequerplay evaluation plies 0\nset player 1 chequerplay evaluation plies 0
set cube use off\nset warning stop off\n'

# start_gnubg RC_LINES: gnubg with a home of its own under the work directory, whose
# ~/.gnubg/gnubgrc holds RC_LINES (printf %b); gnubg runs them at start-up. It takes further
# commands only from a terminal: script gives it one, fed by a pipe that this shell holds open on
# descriptor 7 for gnubg_command. Its console goes to gnubg.log in the work directory. script runs
# the command with $SHELL, or sh when that is unset (as under CI), which forks for it unless told
# to exec: gnubg must be script's own child for gnubg_running and stop_gnubg.
start_gnubg() {
    mkdir -p "$work/home/.gnubg"
    printf '%b' "$1" >"$work/home/.gnubg/gnubgrc"
    # The font the cases' sizes were measured with, whatever else the machine has installed (the
    # desktops' packages bring Noto, which fontconfig then takes for "Sans").
    echo 'gtk-font-name = "DejaVu Sans 10"' >"$work/home/.gtkrc-2.0"
    mkfifo "$work/gnubg.in"
    exec 7<>"$work/gnubg.in"
    local language=()
    [ -z "$gnubg_language" ] || language=(LANG=C.UTF-8 LANGUAGE="$gnubg_language")
    env HOME="$work/home" "${language[@]}" script -qfc "exec $gnubg_program -q" /dev/null \
        <"$work/gnubg.in" >"$work/gnubg.log" 2>&1 &
    gnubg_script=$!
    pids+=("$gnubg_script")
}

# gnubg_command LINE: LINE typed at gnubg's prompt (a started gnubg).
gnubg_command() {
    printf '%s\n' "$1" >&7
}

# stop_gnubg: the gnubg started is ended, and its home and pipe removed, so that start_gnubg
# may start another in the same work directory.
stop_gnubg() {
    local pid
    pid=$(pgrep -P "$gnubg_script" -x gnubg) && kill "$pid"
    wait "$gnubg_script" 2>/dev/null || true
    exec 7>&-
    rm -rf "$work/home" "$work/gnubg.in"
}

# gnubg_running: whether the gnubg started is still running.
gnubg_running() {
    pgrep -P "$gnubg_script" -x gnubg >/dev/null
}

# gnubg_last_words: why gnubg ended, from what it wrote on its terminal: the X error it reports
# (GTK ends a program at one), or its last lines; on one line. Under weston, gnubg 1.07 ends
# with BadWindow from a QueryPointer (request 38) when its dice dialog is clicked before weston
# has moved the dialog to its place: seen with clicks made as soon as a dialog shows, by the
# feeder or by xdotool; never on Xvfb, nor after the move.
gnubg_last_words() {
    local text
    text=$(sed 's/\x1b\[[?0-9;]*[a-zA-Z]//g; s/\r//g' "$work/gnubg.log" | grep -v '^ *$')
    { grep -E "error was|Details:" <<<"$text" || tail -n 3 <<<"$text"; } | tr -s ' \n' ' '
    if grep -q 'request_code 38 ' <<<"$text" &&
        grep -q 'Command line: weston ' "$work/compositor.log" 2>/dev/null; then
        echo "(the dice dialog clicked before weston moved it to its place?)"
    fi
}

# wait_for_gnubg_idle SECONDS: until gnubg's main thread has slept, using no processor time, for
# 300 ms: it has handled what the window system told it and drawn its windows again. Fails the
# case after SECONDS.
wait_for_gnubg_idle() {
    local deadline=$((SECONDS + $1)) pid quiet=0 last='' now
    pid=$(pgrep -P "$gnubg_script" -x gnubg) || fail "gnubg is not running"
    while ((quiet < 3)); do
        [ $SECONDS -lt $deadline ] ||
            fail "gnubg was still busy after $1 s (state, user and system ticks: $now)"
        sleep 0.1
        # The state (3rd field) and the user and system time (14th, 15th) of the main thread.
        now=$(awk '{ sub(/^.*\) /, ""); print $1, $12, $13 }' "/proc/$pid/task/$pid/stat")
        if [ "${now%% *}" = S ] && [ "$now" = "$last" ]; then
            quiet=$((quiet + 1))
        else
            quiet=0
        fi
        last=$now
    done
}

# visible_windows TITLE: the ids of the viewable windows titled exactly TITLE as gnubg shows it in
# its language (gnubg_text); visible_window TITLE: the first of them, or nothing.
visible_windows() {
    local title
    title=$(gnubg_text "$1" | sed 's/[][\.*^$()+?{}|]/\\&/g')
    xdotool search --onlyvisible --name "^$title\$" 2>/dev/null
}
visible_window() {
    visible_windows "$1" | head -n1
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

# wait_for_maximised ID SECONDS: until the window is maximised both ways and spans the screen's
# width, less at most the frame a desktop draws around it (12 px on weston, 4 on sway); fails
# after SECONDS. Its maximised state alone says too little: GTK sets it on the window itself,
# before mapping it, when the program asks to be maximised, and weston keeps it while the window
# is still at gnubg's own size (960 px wide) for a moment. Nor does weston keep the size: its
# window manager (10.0) carries out a client's ConfigureRequest on a maximised window as on any
# other, and gnubg asks for its board's own size (970 x 1090) once it has built it, which, when
# it comes after weston's maximising, leaves the window that size, still marked maximised. So
# once gnubg has gone quiet with its window marked maximised but narrower, the window manager is
# asked once to maximise it again (the state taken off and put back: a state it already has
# changes nothing), as a pager would.
wait_for_maximised() {
    local deadline=$((SECONDS + $2)) screen_width width marked asked=no
    screen_width=$(xwininfo -root | awk '/^  Width:/ { print $2 }')
    while :; do
        width=$(window_size "$1" 2>/dev/null | cut -dx -f1)
        marked=no
        xprop -id "$1" _NET_WM_STATE 2>/dev/null | grep 'MAXIMIZED_HORZ' |
            grep -q 'MAXIMIZED_VERT' && marked=yes
        [ "$marked" = yes ] && ((${width:-0} >= screen_width - 32)) && return 0
        [ $SECONDS -lt $deadline ] || return 1
        if [ "$marked" = yes ] && [ "$asked" = no ]; then
            wait_for_gnubg_idle $((deadline - SECONDS))
            width=$(window_size "$1" 2>/dev/null | cut -dx -f1)
            if ((${width:-0} < screen_width - 32)); then
                echo "gnubg's window marked maximised at ${width:-0} px wide, gnubg quiet:" \
                    "the window manager asked again to maximise it"
                wmctrl -i -r "$1" -b remove,maximized_vert,maximized_horz
                wmctrl -i -r "$1" -b add,maximized_vert,maximized_horz
                asked=yes
            fi
        fi
        sleep 0.05
    done
}

# dialogs_in_view: where the dice dialogs in view are ("no dice dialog in view" when none is).
dialogs_in_view() {
    local id found=0
    for id in $(visible_windows 'GNU Backgammon - Dice'); do
        xwininfo -id "$id" | awk -v id="$id" '/Absolute upper-left X:/ { x = $4 }
            /Absolute upper-left Y:/ { y = $4 } /^  Width:/ { w = $2 } /^  Height:/ { h = $2 }
            END { printf "a dice dialog (%s) in view at %d,%d, %dx%d; ", id, x, y, w, h }'
        found=1
    done
    [ "$found" = 1 ] || echo "no dice dialog in view"
}

# click_in WINDOW X Y: a left click at X Y in WINDOW, as a person's: the pointer is moved there
# through XTEST, step by step from where it is (Xwayland without a pointer device of its own
# crashes on a pointer warp, which `xdotool mousemove` makes).
click_in() {
    local target_x target_y x y _
    eval "$(xwininfo -id "$1" | awk '/Absolute upper-left X:/ { print "target_x=" $4 + '"$2"' }
                                     /Absolute upper-left Y:/ { print "target_y=" $4 + '"$3"' }')"
    for _ in 1 2 3; do
        eval "$(xdotool getmouselocation --shell | grep -E '^[XY]=' | tr XY xy)"
        [ "$x $y" != "$target_x $target_y" ] || break
        xdotool mousemove_relative -- $((target_x - x)) $((target_y - y))
    done
    xdotool click 1
}

# stop_button MAIN: "X Y", the middle of gnubg's Stop button in its main window MAIN (the red
# stop sign in the status bar, the window's bottom 28 rows, beside the position's ID: the only
# red there), in MAIN's coordinates; nothing when none is in view.
stop_button() {
    local size width height
    size=$(window_size "$1")
    width=${size%x*} height=${size#*x}
    import -window "$1" "$work/main_window.png" 2>/dev/null || return 0
    convert "$work/main_window.png" -crop "${width}x28+0+$((height - 28))" +repage -depth 8 txt:- |
        awk -F'[ ,:()]+' -v top=$((height - 28)) '
            NR > 1 && $3 > 180 && $4 < 100 && $5 < 100 { n++; x += $1; y += $2 }
            END { if (n >= 20) printf "%d %d\n", x / n, top + y / n }'
}

# press_keys WINDOW KEYS...: KEYS pressed and released in WINDOW with xdotool's `key --window`,
# and then released for certain. xdotool chooses for each event how to send it: through XTEST when
# WINDOW has the focus, else as an event sent to WINDOW. A key that closes WINDOW (Escape in a
# dialog) or brings up a window that takes the focus (Ctrl+R, the dice dialog) may so go down
# through XTEST and come up as a sent event, which the server never sees: it holds the key down
# and repeats it. Seen under kwin, which focuses a new dialog itself before GTK moves the focus
# into it: a held Escape, repeated every 40 ms, closed each dice dialog as it came. The release
# through XTEST after it lets go of KEYS whichever way they went (it does nothing to a key up).
# The key's release may find WINDOW gone, which xdotool reports: the press closed it.
press_keys() {
    local window=$1
    shift
    xdotool key --window "$window" "$@" 2>/dev/null || true
    xdotool keyup "$@"
}

# answer_message: gnubg's message box ("GNU Backgammon - Message"), which holds its play until it
# is answered, is answered as a person does, with Return on its OK button; gnubg shows one when a
# match starts ("A new 1 point match has been started", and who rolled what at the opening), and,
# in Italian, as it first starts ("Le impostazioni sono state salvate in ...": its settings saved,
# longer than its status bar holds).
answer_message() {
    local message
    message=$(visible_window 'GNU Backgammon - Message' || true)
    [ -z "$message" ] || press_keys "$message" Return
}

# sgf_complete SGF: whether gnubg has written all of SGF (a saved game ends with ")").
sgf_complete() {
    [ -s "$1" ] && [ "$(tail -c 2 "$1" | tr -d '\n')" = ')' ]
}

# save_self_play SGF MAIN SECONDS: gnubg's record of the game it plays itself, saved to SGF, once
# the feeder has ended. Playing itself, gnubg reads no command at its prompt (one typed waits)
# until the game is over or a person stops it, as this does: the dice dialog that waits for the
# next roll is closed (Escape), after which gnubg shows "(Interrupted)" in its status bar and asks
# for no roll, but still plays by itself; then the Stop button of its main window MAIN hands the
# prompt back (with the rc line `set warning stop off`, without asking first), and the command
# typed before runs. A dialog counts as waiting once it has been in view for half a second: one
# the feeder has just clicked goes at once. Fails after SECONDS.
save_self_play() {
    local sgf=$1 main=$2 deadline=$((SECONDS + $3)) dialog seen='' since=0 now closed=0
    local stops=0 unseen=0 stopped_at=0 at
    gnubg_command "save game $sgf"
    until sgf_complete "$sgf"; do
        gnubg_running || fail "gnubg ended before it saved its record: $(gnubg_last_words)"
        [ $SECONDS -lt $deadline ] || fail "gnubg saved no record in $3 s ($closed dice dialogs" \
            "closed; its Stop button pressed $stops times, not found $unseen times)"
        dialog=$(visible_window 'GNU Backgammon - Dice' || true)
        now=$(date +%s%3N)
        if [ -n "$dialog" ]; then
            if [ "$dialog" != "$seen" ]; then
                seen=$dialog since=$now
            elif ((now - since >= 500)); then
                press_keys "$dialog" Escape
                closed=$((closed + 1)) since=$now
            fi
        elif ((closed && now - stopped_at >= 1000)); then
            at=$(stop_button "$main")
            if [ -n "$at" ]; then
                click_in "$main" ${at% *} ${at#* }
                stops=$((stops + 1)) stopped_at=$now
            else
                unseen=$((unseen + 1))
            fi
        fi
        sleep 0.05
    done
}

# saved_record SGF: the plays of gnubg's own record of the game (`save game`), one a line, as
# "player0 53" or "player1 42", in the order played: W is player 0, B player 1; each move a node
# ;W[53...] (the dice larger first, then the move; ;B[31] for a player who could not move). A
# person's roll not yet moved is a node ;PL[B]DI[61], which may be followed by its ;B[61...]
# node: it counts once.
saved_record() {
    tr -d '\n' <"$1" | grep -oE ';(PL\[[BW]\]DI\[[1-6][1-6]\]|[BW]\[[1-6][1-6])' |
        sed -E 's/^;PL\[([BW])\]DI\[([1-6]{2})\]/\1 \2 rolled/
                s/^;([BW])\[([1-6]{2})/\1 \2 moved/' |
        awk 'function play(k,  a) {
                 split(k, a, " "); return (a[1] == "W" ? "player0 " : "player1 ") a[2] }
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

# plays_differ EXPECTED RECORDED: for two lists of plays as saved_record gives them, nothing when
# they are the same; else one line on the first play of EXPECTED, the file's roll of that number,
# that gnubg did not record as such: what gnubg recorded in its place, and whether the roll was
# lost (gnubg gave that player the file's next roll) or went in as another roll.
plays_differ() {
    awk -v expected="$1" -v recorded="$2" '
        function dice(play) { return substr(play, 9) }
        function who(play) { return substr(play, 1, 7) }
        BEGIN {
            n = split(expected, e, "\n"); m = split(recorded, r, "\n")
            for (i = 1; i <= n || i <= m; i++) {
                if (e[i] == r[i]) continue
                if (i > m) {
                    printf "gnubg recorded %d plays: roll %d (%s, %s) and after are missing\n",
                        m, i, dice(e[i]), who(e[i])
                } else if (i > n) {
                    printf "gnubg recorded more plays than the file has rolls, from %s\n", r[i]
                } else if (who(r[i]) == who(e[i]) && i < n && dice(r[i]) == dice(e[i + 1])) {
                    printf "roll %d (%s, %s) was lost: gnubg gave %s the next roll, %s\n",
                        i, dice(e[i]), who(e[i]), who(r[i]), dice(r[i])
                } else {
                    printf "roll %d (%s, %s) was misplaced: gnubg recorded %s for %s\n",
                        i, dice(e[i]), who(e[i]), dice(r[i]), who(r[i])
                }
                exit
            }
        }'
}

# start_weston WIDTH HEIGHT: a headless weston (desktop shell) with Xwayland (start_desktop, in
# ../e2e/desktops.sh): its runtime directory, socket and log (compositor.log, which fail shows) in
# the work directory, DISPLAY set to the X display it opens, once weston's window manager has
# announced itself on it; weston_pid is the process that ends it. weston puts the program's
# windows in frames of its own, maps each new one at (0, 0) and moves it to its place a moment
# later.
start_weston() {
    start_desktop weston "$1" "$2"
}

# start_cpu_hogs: one busy loop for each processor, until the case ends.
start_cpu_hogs() {
    local _
    for _ in $(seq "$(nproc)"); do
        sh -c 'while :; do :; done' &
        pids+=($!)
    done
}

# since MS: how many milliseconds since MS (date +%s%3N).
since() {
    echo $(($(date +%s%3N) - $1))
}

# rolled COUNT: until the feeder has printed COUNT rolls; if not in 60 s, the case fails with what
# is in view and gnubg's last words, to tell a dialog the feeder left from one gnubg never showed.
rolled() {
    wait_for_quietly "$work/out" '^Rolled: ' "$1" 60 ||
        fail "waited 60 s for roll $1; $(dialogs_in_view); gnubg: $(gnubg_last_words)"
}

# at_prompt NAME: until gnubg reads its prompt again (it has played and waits for a person, or
# the match is over); the position as gnubg exports it then, in $work/NAME.txt, whose last lines
# say when it was made ("Output generated", in gnubg's language).
at_prompt() {
    gnubg_command "export position text $work/$1.txt"
    local deadline=$((SECONDS + 60)) generated
    generated=$(gnubg_text 'Output generated %s by %s ' | sed 's/ %s.*//')
    until grep -qF "$generated" "$work/$1.txt" 2>/dev/null; do
        gnubg_running || fail "gnubg ended: $(gnubg_last_words)"
        [ $SECONDS -lt $deadline ] || fail "gnubg did not come back to its prompt ($1)"
        sleep 0.05
    done
}

# person_moves NAME: the move of the person (the player named $person, which the sourcing script
# sets) for the roll gnubg shows, when there is one to make: the first move of gnubg's hint,
# typed at the prompt. A roll the person can't use gnubg plays itself. Read in any of gnubg's
# languages: the position's line "Move number 7:  alice to play 53" (its words translated or
# not), and the moves of the hint's first line, "1. Cubeful 0-ply  8/5 6/5  Eq.: +0.200".
person_moves() {
    at_prompt "rolled_$1"
    grep -Eq "^[^:]*[0-9]+ ?: +$person [^:]*[1-6][1-6]\$" "$work/rolled_$1.txt" || return 0
    gnubg_command hint
    at_prompt "hint_$1"
    local move hint
    move=$(awk '/^ +1\. / { for (i = 3; i <= NF; i++) if ($i ~ /^(bar|[0-9]+)\//) m = m " " $i
                           sub(/^ /, "", m); print m; exit }' "$work/hint_$1.txt")
    [ -n "$move" ] || fail "no hint for the person's roll ($1)"
    hint=$(visible_window 'GNU Backgammon - Hint' || true)
    [ -z "$hint" ] || press_keys "$hint" Escape
    gnubg_command "move $move"
}
