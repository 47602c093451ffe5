#!/usr/bin/env bash
# The real program, timed: GNU Backgammon (Debian's gnubg) plays a 1-point match against itself
# (both players at 0 plies, no cube, on a 1280 x 1024 Xvfb without a window manager) on one fixed
# sequence of 200 rolls, once reading them from its own dice file (`set rng file`) and once
# asking for each with its dice dialog, into which dicefeeder enters them; each with gnubg's
# default animation and with none (`set gui animation none`, `set delay 0`). The records the
# two save must hold the same dice and the same moves. Also the time from a dice dialog's
# mapping to the feeder's press: with the real gnubg (bench/dialog_watch watching the display),
# under weston with Xwayland too, and with the stand-in dialog. Prints Markdown tables.
#   bash bench/replay.sh
# BARE_ONLY=1: only the feeder against the bare clicker, without animation.
# FEEDER names another dicefeeder to measure; BUILD_DIR a build folder to build the helpers in
# (default build-bench; one already configured is used as it is). Takes about 6 minutes.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
source "$here/tools/packages.sh"
need_packages "${BUILD_PACKAGES[@]}" libx11-dev libxtst-dev xvfb x11-utils xdotool gnubg \
    imagemagick bsdutils weston xwayland >&2
build=${BUILD_DIR:-$here/build-bench}
[ -f "$build/CMakeCache.txt" ] ||
    cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target dicefeeder standin_dialog dialog_watch bare_clicker \
    >/dev/null

case_name=replay
feeder=$(realpath "${FEEDER:-$build/dicefeeder}")
standin=$build/tests/e2e/standin_dialog
watch=$build/bench/dialog_watch
bare=$build/bench/bare_clicker
source "$here/tests/e2e/lib.sh"
source "$here/tests/gnubg/gnubg.sh"

# The rolls, as a dice file writes them: for dicefeeder the opening roll as written (player 0's
# die, then player 1's; not a tie, whose second opening roll gnubg shows in a message box that
# waits), for gnubg's own reader every digit a die, two by two, the opening's first player 0's.
readonly rolls='45 42 46 65 64 52 33 33 62 36 55 43 16 66 21 56 53 12 26 12
46 36 26 32 16 25 46 25 51 46 22 56 56 11 62 23 15 33 55 55
46 42 56 64 14 32 62 14 12 46 45 34 45 12 45 12 44 33 43 64
63 56 46 35 26 55 51 32 64 44 24 56 11 25 42 23 41 22 65 62
54 13 54 55 12 22 56 26 14 44 56 13 63 46 24 16 22 36 51 55
36 12 62 21 66 54 55 15 25 43 24 23 64 34 51 32 13 31 55 25
46 23 53 16 14 32 25 51 31 51 21 33 45 33 34 11 43 42 54 25
25 14 35 55 63 61 32 31 16 34 43 41 52 33 54 21 32 45 13 46
53 12 54 26 45 31 11 25 25 21 34 15 65 36 11 66 46 22 43 11
24 12 43 15 12 53 56 14 44 45 43 41 36 36 34 14 11 54 45 35'
printf '%s\n' "$rolls" >"$work/rolls.txt"

# How long a match may take at the most (seconds).
readonly patience=600

# The rc lines of each animation setting.
animation_lines() {
    case $1 in
    default) echo '' ;;
    none) echo 'set gui animation none\nset delay 0\n' ;;
    esac
}

# match DICE ANIMATION DISPLAY: one match on a fresh display (xvfb, or weston with Xwayland),
# with DICE own (gnubg's dice file), manual (the feeder) or bare (manual dice, entered by
# bench/bare_clicker, which knows each cell in advance and presses it at the dialog's mapping); its
# record is left in
# $work/DICE_ANIMATION_DISPLAY.sgf, the feeder's lines in .out, dialog_watch's log in .watch.
# Its wall time in milliseconds goes to took[DICE_ANIMATION_DISPLAY]: from `new match 1` typed
# at gnubg's prompt to the record saved by `save match`, typed at once after it, which gnubg runs
# only once the match is over (playing itself, it reads its prompt again when its play stops).
# A match that does not end so (gnubg ended, or no record after $patience s) is said in
# failed[DICE_ANIMATION_DISPLAY] instead.
match() {
    local dice=$1 animation=$2 on=$3 name="$1_$2_$3" rng started ended
    if [ "$on" = weston ]; then start_weston 1280 1024; else SCREEN=1280x1024x24 start_x; fi
    rng='set rng manual'
    [ "$dice" != own ] || rng="set rng file $work/rolls.txt"
    start_gnubg "$rng\n$gnubg_self_play$(animation_lines "$animation")"
    wait_for_window 'GNU Backgammon' 60 >/dev/null || fail "gnubg showed no main window"
    wait_for_gnubg_idle 60
    local watcher=''
    if [ "$dice" = manual ]; then
        "$watch" "$work/$name.watch" &
        watcher=$!
        pids+=("$watcher")
        wait_for "$work/$name.watch" '^watching' 1 10
        start_feeder "$rolls"
    elif [ "$dice" = bare ]; then
        "$bare" "$work/rolls.txt" &
        bare_pid=$!
        pids+=("$bare_pid")
    fi
    started=$(date +%s%3N)
    gnubg_command 'new match 1'
    gnubg_command "save match $work/$name.sgf"
    until sgf_complete "$work/$name.sgf"; do
        answer_message
        if ! gnubg_running; then
            failed[$name]="gnubg ended in the match: $(gnubg_last_words)"
            break
        elif [ $(($(date +%s%3N) - started)) -ge $((patience * 1000)) ]; then
            failed[$name]="no record after $patience s; $(dialogs_in_view)"
            break
        fi
        sleep 0.01
    done
    ended=$(date +%s%3N)
    if [ "$dice" = manual ]; then
        # It may have ended by itself, with its display.
        kill "$feeder_pid" 2>/dev/null || true
        wait "$feeder_pid" 2>/dev/null || true
        cp "$work/out" "$work/$name.out"
        kill "$watcher"
        wait "$watcher" 2>/dev/null || true
    fi
    if [ "$dice" = bare ]; then
        kill "$bare_pid" 2>/dev/null || true
        wait "$bare_pid" 2>/dev/null || true
    fi
    stop_gnubg
    stop_display "$on"
    [ -n "${failed[$name]:-}" ] || took[$name]=$((ended - started))
}

# stop_display KIND: the display of the match that ends (Xvfb, or weston with its Xwayland).
stop_display() {
    if [ "$1" = weston ]; then
        kill "$weston_pid"
        wait "$weston_pid" 2>/dev/null || true
        rm -rf "$work/xdg" "$work/compositor.log"
    else
        kill "$xvfb_pid"
        wait "$xvfb_pid" 2>/dev/null || true
    fi
}

# moves SGF: the moves of the match's record, one "W 42 d+2f-1h-1" a line: the player, the dice,
# and the move as the chequers it puts on points and takes from points ("d+2": two onto d), in
# the points' order. gnubg writes a move as its steps, in an order that may change from one run
# to the next (one chequer's 6-1, h to n to o, also as 1-6, h to i to o); the chequers moved are
# what the two must share. Then the record's result ("RE W+1").
moves() {
    tr -d '\n' <"$1" | grep -oE ';[BW]\[[1-6][1-6][a-z]*\]|RE\[[^]]*\]' |
        sed -E 's/^;([BW])\[([1-6]{2})([a-z]*)\]$/\1 \2 \3/; s/^RE\[(.*)\]$/RE \1/' |
        awk '$1 == "RE" { print; next }
             { split("", net)
               for (i = 1; i < length($3); i += 2) {
                   net[substr($3, i, 1)]--; net[substr($3, i + 1, 1)]++ }
               line = $1 " " $2 " "
               for (i = 1; i <= 26; i++) {
                   point = substr("abcdefghijklmnopqrstuvwxyz", i, 1)
                   if (net[point] < 0) line = line point net[point]
                   if (net[point] > 0) line = line point "+" net[point] }
               print line }'
}

# compare OWN MANUAL: whether two records hold the same dice and moves, in words; where they
# differ, the first difference ("**differ** from play 12: ...").
compare() {
    local own manual
    if ! sgf_complete "$1" || ! sgf_complete "$2"; then
        echo "(no record to compare)"
        return
    fi
    own=$(moves "$1") manual=$(moves "$2")
    if [ "$own" = "$manual" ]; then
        echo "the same $(grep -vc '^RE' <<<"$own") rolls and moves, the same result" \
            "($(grep '^RE' <<<"$own" | cut -c4-))"
    else
        paste -d '|' <(echo "$own") <(echo "$manual") |
            awk -F'|' '$1 != $2 { printf "**differ** from play %d: own %s, feeder %s", NR, $1, $2
                                  exit }'
    fi
}

# rolls_of SGF: how many rolls the record holds.
rolls_of() {
    moves "$1" | grep -vc '^RE'
}

# latency DISPLAY WATCH...: from dialog_watch's logs, the milliseconds from each dialog's mapping
# to the next press: "presses | min | median | max"; then, under a window manager (DISPLAY
# weston), how many dialogs it moved after mapping them, the median and largest delay of that
# move, and how many presses came before their dialog's move ("no window manager" on xvfb); and
# how many presses fell outside the dialog where dialog_watch last saw it.
latency() {
    local display=$1
    shift
    awk -v display="$display" '
        function sort(v, n,  i, j, t) {
            for (i = 2; i <= n; i++) for (j = i; j > 1 && v[j - 1] > v[j]; j--) {
                t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
        }
        $1 == "mapped" { shown = $2; id = $3; moved = 0 }
        $1 == "moved" && $3 == id {
            if (shown && !moved) moves[++m] = $2 - shown
            moved = 1
        }
        $1 == "press" && shown {
            presses[++p] = $2 - shown
            if (!moved) early++
            if (NF >= 10 && ($3 < $7 || $3 >= $7 + $9 || $4 < $8 || $4 >= $8 + $10)) outside++
            shown = 0
        }
        END {
            sort(presses, p); sort(moves, m)
            printf "%d | %.0f | %.0f | %.0f", p, presses[1], presses[int((p + 1) / 2)], presses[p]
            if (display == "xvfb") printf " | | (no window manager) | | "
            else if (m == 0) printf " | 0 | | | %d", early
            else printf " | %d | %.0f | %.0f | %d", m, moves[int((m + 1) / 2)], moves[m], early
            printf " | %d\n", outside
        }' "$@"
}

# dialog_size WATCH: the dialog's size at most of the presses dialog_watch saw, "W x H".
dialog_size() {
    awk '$1 == "press" && NF >= 10 { print $9 " x " $10 }' "$1" | sort | uniq -c | sort -rn |
        awk '{ print $2 " x " $4; exit }'
}

# standin_latency PRESSES: "count | min | median | max" for the stand-in dialog, which closes after
# each click and opens again 0 to 1 s later, logging its mapping and the press it receives on its
# own clock; until it has had PRESSES presses. The figures go to stand_in.
standin_latency() {
    SCREEN=1280x1024x24 start_x
    "$standin" random 200 150 "$work/standin.log" 2>/dev/null &
    local standin_pid=$!
    pids+=("$standin_pid")
    wait_for "$work/standin.log" '^mapped' 1 10
    start_feeder '35 13 66 21 54'
    wait_for "$work/standin.log" '^press' "$1" $(($1 * 3 + 30))
    stop_feeder
    kill "$standin_pid"
    wait "$standin_pid" 2>/dev/null || true
    stop_display xvfb
    stand_in=$(awk '$1 == "mapped" { shown = $2 }
                    $1 == "press" && shown { print $5 - shown; shown = 0 }' "$work/standin.log" |
        sort -n |
        awk '{ v[NR] = $1 }
             END { printf "%d | %d | %d | %d", NR, v[1], v[int((NR + 1) / 2)], v[NR] }')
}

# seconds NAME: the match's wall time in seconds, or why it has none.
seconds() {
    if [ -n "${failed[$1]:-}" ]; then
        echo "(${failed[$1]})"
    else
        awk -v ms="${took[$1]}" 'BEGIN { printf "%.1f", ms / 1000 }'
    fi
}
# ratio NAME OTHER: NAME's time over OTHER's.
ratio() {
    [ -n "${took[$1]:-}" ] && [ -n "${took[$2]:-}" ] || return 0
    awk -v a="${took[$1]}" -v b="${took[$2]}" 'BEGIN { printf "%.2fx", a / b }'
}
declare -A took failed
if [ -n "${BARE_ONLY:-}" ]; then
    # The feeder against the bare clicker alone, without animation: one line.
    match manual none xvfb
    match bare none xvfb
    echo "bare $(seconds bare_none_xvfb) s, feeder $(seconds manual_none_xvfb) s:" \
        "$(ratio manual_none_xvfb bare_none_xvfb); the records: $(compare \
        "$work/bare_none_xvfb.sgf" "$work/manual_none_xvfb.sgf")"
    exit 0
fi
for animation in none default; do
    for dice in own manual; do
        match "$dice" "$animation" xvfb
    done
done
match bare none xvfb
same_bare=$(compare "$work/own_none_xvfb.sgf" "$work/bare_none_xvfb.sgf")
match manual none weston
same_none=$(compare "$work/own_none_xvfb.sgf" "$work/manual_none_xvfb.sgf")
same_default=$(compare "$work/own_default_xvfb.sgf" "$work/manual_default_xvfb.sgf")
same_weston=$(compare "$work/own_none_xvfb.sgf" "$work/manual_none_weston.sgf")
standin_latency 100

# paragraph TEXT...: the words as one paragraph, lines of 100 columns at the most.
paragraph() {
    echo "$*" | fmt -w 100
    echo
}

echo "## The real program (\`bash bench/replay.sh\`)"
echo
paragraph "$(date -u +%Y-%m-%d), $(nproc) cores, gnubg $(dpkg-query -W -f='${Version}' gnubg)," \
    "Xvfb $(dpkg-query -W -f='${Version}' xvfb), weston $(dpkg-query -W -f='${Version}' weston)," \
    "$("$feeder" --version 2>/dev/null | head -n1 || echo dicefeeder)."
echo "### One match: gnubg's own dice file, or manual dice and the feeder"
echo
paragraph "gnubg plays a 1-point match against itself (0 plies, no cube) on a 1280 x 1024 Xvfb" \
    "without a window manager: $(rolls_of "$work/own_none_xvfb.sgf") rolls of the script's" \
    "fixed sequence. Seconds from \`new match 1\` to the record gnubg saves once the match is" \
    "over. \"own\": gnubg reads the rolls from its dice file; \"feeder\": manual dice, entered" \
    "by dicefeeder into the dialog ($(dialog_size "$work/manual_none_xvfb.watch") at most" \
    "presses). The records: the feeder's against the own-dice one, move by move."
echo "| animation | own | feeder | feeder / own | the records |"
echo "|---|---:|---:|---:|---|"
for animation in none default; do
    own=own_${animation}_xvfb fed=manual_${animation}_xvfb
    same=$same_none
    [ "$animation" = none ] || same=$same_default
    echo "| $animation | $(seconds "$own") | $(seconds "$fed") | $(ratio "$fed" "$own") | $same |"
done
echo
paragraph "Against the least a clicker can do (bench/bare_clicker: it knows each roll's cell in" \
    "advance and presses it the moment the dialog is mapped, reading no picture but the first of" \
    "each size), no animation: bare $(seconds bare_none_xvfb) s, the feeder" \
    "$(seconds manual_none_xvfb) s: **$(ratio manual_none_xvfb bare_none_xvfb)**; the bare" \
    "clicker's record against the own-dice one: $same_bare."
weston_match="took $(seconds manual_none_weston) s; its record against the own-dice one:"
weston_match+=" $same_weston"
[ -z "${failed[manual_none_weston]:-}" ] ||
    weston_match="did not end: ${failed[manual_none_weston]}"
paragraph "Under a headless weston with Xwayland (1280 x 1024, gnubg at its own size, the dialog" \
    "$(dialog_size "$work/manual_none_weston.watch"), no animation), the feeder's match" \
    "$weston_match."
echo "### From the dialog's mapping to the feeder's press"
echo
paragraph "Milliseconds, on one clock: for the real gnubg, \`bench/dialog_watch\`'s (the" \
    "MapNotify of the dialog, or under weston of its frame, on the root window; the press" \
    "through RECORD), over the feeder's matches above; for the stand-in dialog (mode" \
    "\`random\`: it opens again 0 to 1 s after each click), its own log. \"Moved\": dialogs" \
    "the window manager moved after mapping them (weston maps each at (0, 0) first), and the" \
    "delay of that move; \"early\": presses before their dialog's move; \"outside\": presses" \
    "outside the dialog where dialog_watch last saw it."
echo "| dialog | presses | min | median | max | moved | move, median | move, max | early |" \
    "outside |"
echo "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
echo "| real gnubg, Xvfb |" \
    "$(latency xvfb "$work/manual_none_xvfb.watch" "$work/manual_default_xvfb.watch") |"
echo "| real gnubg, weston + Xwayland | $(latency weston "$work/manual_none_weston.watch") |"
echo "| stand-in, Xvfb | $stand_in | | | | | |"
# Every match must have ended, and on Xvfb the feeder must give gnubg every roll as its own
# file does.
[ -z "${failed[*]:-}" ] && [[ $same_none$same_default == the\ same*the\ same* ]]
