#!/usr/bin/env bash
# The real program on each Wayland desktop: GNU Backgammon (Debian's gnubg) plays itself (both
# players gnubg at 0 plies, no cube, manual dice), maximised on a fresh headless desktop of
# 1600 x 1200 with Xwayland, and dicefeeder enters 12 rolls into its dice dialog (--once); every
# run its own dice, the opening won by player 0 and player 1 in turn; every other run with a busy
# loop on each processor. bench/dialog_watch logs the dialog's mapping and every button press
# with the X server's own times. Each run then checks that gnubg still runs, that the pointer is
# back where it was before the feeder started, and that the rolls of gnubg's saved record are the
# ones the feeder printed. Prints a Markdown table per feeder.
#   FEEDER=path RUNS=N DESKTOPS="gnome-shell mutter kwin sway weston" bash bench/desktops.sh
# FEEDER may name several feeders, separated by spaces: each run's dice go to each in turn, on a
# fresh desktop each. RUNS (default 2) runs per desktop and feeder; DESKTOPS (default all five).
# RESULTS names the folder the runs are kept in (default build-bench/desktops): runs found there
# from before count in the tables too, and new ones take the next dice. STOP_AT (HH:MM) starts no
# run after that time of day. TABLES_ONLY=yes prints the tables of the runs kept, running none.
# BUILD_DIR a build folder to build dialog_watch in (default build-bench).
# The machine's other work counts: "idle" runs are only runs without the busy loops.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
case_name=desktops
source "$here/tests/e2e/lib.sh"
source "$here/tests/gnubg/gnubg.sh"

# How many rolls a run enters, and how long (seconds) the feeder may take to enter them.
readonly rolls_per_run=12
readonly feeding_patience=150

# dice_for SEED: the dice file of run SEED, on one line: an opening that is no tie, won by
# player 0 (player 0's die, written first, the larger) in seeds 1, 2, 5, 6, 9, 10..., else by
# player 1 (busy runs are the odd seeds: both loads see both openings); then 11 later rolls, each
# written either way round.
dice_for() {
    local seed=$1 a b line _
    RANDOM=$((seed * 7919))
    while a=$((RANDOM % 6 + 1)) b=$((RANDOM % 6 + 1)); [ "$a" = "$b" ]; do :; done
    if (((a > b) == ((seed + 1) / 2 % 2))); then line="$a$b"; else line="$b$a"; fi
    for _ in $(seq $((rolls_per_run - 1))); do
        line+=" $((RANDOM % 6 + 1))$((RANDOM % 6 + 1))"
    done
    echo "$line"
}

# starter_of OPENING: who wins the opening roll written so (player 0's die first).
starter_of() {
    if [ "${1:0:1}" -gt "${1:1:1}" ]; then echo player0; else echo player1; fi
}

# press_shares WATCH: from dialog_watch's log, for each dialog pressed, four milliseconds by the
# server's times, one press a line; a dialog that went unpressed before the next mapping counts
# nothing.
#   map->press: from the dialog's own MapNotify to the next press;
#   map->drawn: from that MapNotify to the last drawing into it before the pointer's last move
#     ahead of the press (the desktop showing it and gnubg drawing it, not its redrawing as the
#     pointer comes);
#   drawn->press: from that drawing to the press (the desktop's word that it is placed and the
#     feeder's own share);
#   own share: from the later of that drawing and the desktop's last change to the dialog's place
#     before that move (its word, or a ConfigureNotify of the dialog or its frame; before the
#     mapping where the desktop placed it first) to the press: the feeder's own share alone.
# The last three are "-" where no drawing was told. The whole window the server reports drawn as
# the feeder asks DAMAGE of it is no drawing, and does not count.
press_shares() {
    awk '
        $1 == "server_mapped" { shown = $2; id = $3; drawn = ""; before_move = ""; waiting = 1
                                placed = last_placed[id]; placed_before_move = "" }
        $1 == "server_configured" { last_placed[$3] = $2; if (waiting && $3 == id) placed = $2 }
        $1 == "server_damage_asked" && $3 == id { asked = 1 }
        $1 == "server_drawn" && asked && $3 == id { asked = 0; next }
        $1 == "server_drawn" && waiting && $3 == id { drawn = $2 }
        $1 == "server_motion" && waiting { before_move = drawn; placed_before_move = placed }
        $1 == "server_press" && waiting {
            if (before_move != "") { drawn = before_move; placed = placed_before_move }
            ready = drawn
            if (placed != "" && placed + 0 > ready + 0) ready = placed
            if (drawn == "") print $2 - shown, "-", "-", "-"
            else print $2 - shown, drawn - shown, $2 - drawn, $2 - ready
            waiting = 0 }' "$1"
}

# keep_run_logs: the run's logs, into its folder ($run_dir).
keep_run_logs() {
    local f
    for f in out gnubg.log game.sgf save.err; do
        [ ! -f "$work/$f" ] || cp "$work/$f" "$run_dir/$f"
    done
    [ ! -f "$work/compositor.log" ] || tail -n 200 "$work/compositor.log" >"$run_dir/compositor.log"
}

# result KEY VALUE...: one fact of the run, into its result file.
result() {
    local key=$1
    shift
    printf '%s\t%s\n' "$key" "$*" >>"$run_dir/result"
}

# start_self_play: gnubg, maximised, playing itself with manual dice; once it has settled, main
# holds its main window.
start_self_play() {
    start_gnubg "set rng manual\n${gnubg_self_play}set geometry main max yes\n"
    main=$(wait_for_window 'GNU Backgammon' 60) || fail "gnubg showed no main window"
    wait_for_maximised "$main" 30 ||
        fail "gnubg's main window was not maximised: $(window_size "$main")"
    wait_for_gnubg_idle 30
}

# start_watch: dialog_watch on the display, logging to the run's folder, once it watches.
start_watch() {
    "$watch" "$run_dir/watch.log" &
    watch_pid=$!
    pids+=("$watch_pid")
    wait_for "$run_dir/watch.log" '^watching' 1 10
}

# presses_told SECONDS: until dialog_watch has logged as many presses as the feeder printed
# rolls (RECORD's data reach it a moment late), or SECONDS have passed.
presses_told() {
    local deadline=$((SECONDS + $1)) printed
    printed=$(grep -c '^Rolled: ' "$work/out" || true)
    until [ "$(grep -c '^server_press' "$run_dir/watch.log" || true)" -ge "$printed" ]; do
        [ $SECONDS -lt "$deadline" ] || return 0
        sleep 0.05
    done
}

# stop_process PID: PID ended (SIGTERM), and waited for.
stop_process() {
    kill "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}

# feed DICE: the feeder, waiting for the dialog, then a new game; returns once the feeder has
# ended, gnubg has ended, or after $feeding_patience s (said in the result).
feed() {
    printf '%s\n' "$1" >"$work/run/dicefile.txt"
    (cd "$work/run" && exec "$feeder" --once dicefile.txt >"$work/out" 2>&1) &
    feeder_pid=$!
    pids+=("$feeder_pid")
    wait_for "$work/out" 'Waiting for the dice dialog' 1 20
    gnubg_command 'new game'
    local deadline=$((SECONDS + feeding_patience)) status=0
    while kill -0 "$feeder_pid" 2>/dev/null; do
        if ! gnubg_running; then
            result gnubg_ended_after "$(grep -c '^Rolled: ' "$work/out" || true) rolls printed"
            break
        fi
        if [ $SECONDS -ge $deadline ]; then
            result feeder_stuck "$(grep -c '^Rolled: ' "$work/out" || true) rolls printed" \
                "in $feeding_patience s; $(dialogs_in_view)"
            break
        fi
        sleep 0.05
    done
    if kill -0 "$feeder_pid" 2>/dev/null; then
        stop_process "$feeder_pid"
    else
        wait "$feeder_pid" || status=$?
        result feeder_status "$status"
    fi
}

# check_record STARTER NUMBERS...: whether the feeder printed the lines for the NUMBERS and
# gnubg's saved record holds them as plays, STARTER first (yes, or what differs).
check_record() {
    local starter=$1 printed recorded expected
    shift
    printed=$(printed_rolls)
    recorded=$(saved_record "$work/game.sgf")
    expected=$(expected_plays "$starter" "$@")
    if [ "$printed" != "$(printed_for "$@")" ]; then
        echo "printed $(tr '\n' ' ' <<<"$printed"), not $(printed_for "$@" | tr '\n' ' ')"
    elif [ "$recorded" != "$expected" ]; then
        echo "record differs: $(plays_differ "$expected" "$recorded")"
    else
        echo yes
    fi
}

# one_run DESKTOP FEEDER SEED BUSY DIR: one run, its logs and result file in DIR.
one_run() {
    local desktop=$1 busy=$4 dice numbers hogs_from
    feeder=$2 run_dir=$5
    trap 'keep_run_logs; cleanup' EXIT
    dice=$(dice_for "$3")
    read -r -a numbers <<<"$dice"
    result dice "$dice"
    start_desktop "$desktop" 1600 1200
    start_self_play
    start_watch
    hogs_from=${#pids[@]}
    [ "$busy" = no ] || start_cpu_hogs
    local user_pointer
    user_pointer=$("$pointer")
    feed "$dice"
    # Where the player had the pointer: back there once the feeder has ended.
    if [ "$("$pointer")" = "$user_pointer" ]; then
        result pointer_back yes
    else
        result pointer_back "no: at $("$pointer"), not $user_pointer"
    fi
    # The dialog after the last roll waits unpressed: the watch is done, once the last press has
    # reached it.
    presses_told 5
    stop_process "$watch_pid"
    for pid in "${pids[@]:$hogs_from}"; do
        [ "$pid" = "$feeder_pid" ] || stop_process "$pid"
    done
    if gnubg_running && (save_self_play "$work/game.sgf" "$main" 60) 2>"$work/save.err"; then
        result rolls_right "$(check_record "$(starter_of "${numbers[0]}")" "${numbers[@]}")"
    else
        result rolls_right "no record saved"
    fi
    if gnubg_running; then
        result gnubg_running yes
        stop_gnubg
    else
        result gnubg_running no
        result last_words "$(gnubg_last_words)"
    fi
    result presses "$(grep -c '^server_press' "$run_dir/watch.log" || true)"
    result printed "$(grep -c '^Rolled: ' "$work/out" || true)"
    result other_lines "$(grep -v '^Rolled: \|^Dice file \|^End of dice file' "$work/out" |
        head -n 3 | tr '\n' '|')"
    press_shares "$run_dir/watch.log" >"$work/shares"
    result latencies "$(cut -d' ' -f1 "$work/shares" | tr '\n' ' ')"
    result drawn "$(cut -d' ' -f2 "$work/shares" | tr '\n' ' ')"
    result after_drawn "$(cut -d' ' -f3 "$work/shares" | tr '\n' ' ')"
    result own_share "$(cut -d' ' -f4 "$work/shares" | tr '\n' ' ')"
    stop_process "$desktop_pid"
    result finished yes
}

if [ "${1:-}" = --run ]; then
    watch=$7
    pointer=$(dirname "$(dirname "$watch")")/tests/e2e/pointer
    one_run "${@:2:5}"
    exit 0
fi

# The bench itself: runs, then tables.
build=${BUILD_DIR:-$here/build-bench}
results=$(realpath -m "${RESULTS:-$build/desktops}")
read -r -a feeders <<<"${FEEDER:-$build/dicefeeder}"
read -r -a desktops <<<"${DESKTOPS:-gnome-shell mutter kwin sway weston}"
runs=${RUNS:-2}
watch=$build/bench/dialog_watch

# build_watch: dialog_watch, built.
build_watch() {
    [ -f "$build/CMakeCache.txt" ] ||
        cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON >/dev/null
    cmake --build "$build" --target dialog_watch pointer >/dev/null
}

# too_late: whether STOP_AT has come.
too_late() {
    [ -n "${STOP_AT:-}" ] && ! [ "$(date +%H:%M)" \< "$STOP_AT" ]
}

# run_folders FEEDER DESKTOP: the folders of the runs kept of FEEDER (by its name) on DESKTOP.
run_folders() {
    ls -d "$results/$(basename "$1")/$2"/run-* 2>/dev/null || true
}

# next_seed FEEDER DESKTOP: the seed of the next run: one past the runs kept.
next_seed() {
    echo $(($(run_folders "$1" "$2" | wc -l) + 1))
}

# bench_run FEEDER DESKTOP SEED: one run in a process of its own (its own work directory; a
# failure to set up ends it alone), kept in its folder; odd seeds busy.
bench_run() {
    local feeder dir busy=no started
    feeder=$(realpath "$1")
    dir=$results/$(basename "$1")/$2/run-$(printf '%03d' "$3")
    mkdir -p "$dir"
    ((($3 % 2) == 0)) || busy=yes
    printf 'feeder\t%s %s\ndesktop\t%s\nbusy\t%s\nstarted\t%s\n' "$feeder" \
        "$(sha256sum "$feeder" | cut -c1-12)" "$2" "$busy" "$(date -u +%H:%M:%S)" >"$dir/result"
    started=$SECONDS
    if ! bash "$0" --run "$2" "$feeder" "$3" "$busy" "$dir" "$watch" >"$dir/run.log" 2>&1; then
        printf 'setup_failed\t%s\n' "$(grep -m1 '^FAIL' "$dir/run.log" | cut -c1-300)" \
            >>"$dir/result"
    fi
    printf 'seconds\t%s\n' $((SECONDS - started)) >>"$dir/result"
    echo "$(basename "$1") $2 run $3 (busy $busy): $(run_summary "$dir/result")" >&2
}

# fact RESULT KEY: a fact of a run's result file.
fact() {
    awk -F'\t' -v key="$2" '$1 == key { print $2; exit }' "$1"
}

# watch_counts WATCH: from a run's dialog_watch log, "M maps (L told late), U presses after no
# map": the dialog's own mappings, those whose title dialog_watch read only at the next press,
# and presses that no mapping came before since the last press (their time counts nowhere).
watch_counts() {
    awk '$1 == "server_mapped" { maps++; waiting = 1; if ($4 == "late") late++ }
         $1 == "server_press" { if (!waiting) unpaired++; waiting = 0 }
         END { printf "%d maps (%d told late), %d presses after no map", maps, late, unpaired }' \
        "$1"
}

# run_summary RESULT: one line on a run.
run_summary() {
    if [ -n "$(fact "$1" setup_failed)" ]; then
        echo "not measured: $(fact "$1" setup_failed)"
        return
    fi
    echo "gnubg running: $(fact "$1" gnubg_running); rolls right: $(fact "$1" rolls_right);" \
        "presses $(fact "$1" presses), printed $(fact "$1" printed)," \
        "$(watch_counts "$(dirname "$1")/watch.log"); map->press ms:" \
        "$(fact "$1" latencies)$(fact "$1" last_words)"
}

# table_rows FEEDER: the table's rows for FEEDER, a desktop and a load a row.
table_rows() {
    local desktop busy dir result load measured ended right latencies drawn after
    for desktop in "${desktops[@]}"; do
        for busy in yes no; do
            load=idle
            [ "$busy" = no ] || load=busy
            measured=0 ended=0 right=0 back=0 latencies='' drawn='' after='' own=''
            for dir in $(run_folders "$1" "$desktop"); do
                result=$dir/result
                [ "$(fact "$result" busy)" = "$busy" ] && [ "$(fact "$result" finished)" = yes ] ||
                    continue
                measured=$((measured + 1))
                [ "$(fact "$result" gnubg_running)" = yes ] || ended=$((ended + 1))
                [ "$(fact "$result" rolls_right)" != yes ] || right=$((right + 1))
                [ "$(fact "$result" pointer_back)" != yes ] || back=$((back + 1))
                latencies+=" $(fact "$result" latencies)"
                drawn+=" $(fact "$result" drawn | tr -d -- '-')"
                after+=" $(fact "$result" after_drawn | tr -d -- '-')"
                own+=" $(fact "$result" own_share | tr -d -- '-')"
            done
            echo "| $desktop | $load | $measured | $ended | $right | $back | $(median_max $latencies) |" \
                "$(over_a_second $latencies) | $(median_of $drawn) | $(median_of $after) |" \
                "$(median_of $own) |"
        done
    done
}

# median_max MS...: "median | max" of the numbers (the lower median of an even count).
median_max() {
    [ $# -gt 0 ] || {
        echo ' | '
        return
    }
    printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 }
        END { printf "%d | %d (%d presses)", v[int((NR + 1) / 2)], v[NR], NR }'
}

# over_a_second MS...: how many of the numbers are 1000 or more.
over_a_second() {
    printf '%s\n' "$@" | awk '$1 >= 1000 { n++ } END { print n + 0 }'
}

# median_of MS...: the lower median of the numbers; "-" for none.
median_of() {
    [ $# -gt 0 ] || {
        echo -
        return
    }
    printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

# not_measured FEEDER: the runs that could not be set up, and why, one a line.
not_measured() {
    local desktop dir
    for desktop in "${desktops[@]}"; do
        for dir in $(run_folders "$1" "$desktop"); do
            [ -z "$(fact "$dir/result" setup_failed)" ] ||
                echo "- $desktop $(basename "$dir"): $(fact "$dir/result" setup_failed)"
        done
    done
}

# waited_seconds RESULT: whether a dialog of the run waited a second or more for its press.
waited_seconds() {
    local ms
    for ms in $(fact "$1" latencies); do
        [ "$ms" -lt 1000 ] || return 0
    done
    return 1
}

# odd_runs FEEDER: runs where gnubg ended, rolls went wrong, the pointer was not put back, presses
# and rolls differ, the feeder said more than its rolls, a dialog waited a second or more, or a
# mapping was missed or late.
odd_runs() {
    local desktop dir r
    for desktop in "${desktops[@]}"; do
        for dir in $(run_folders "$1" "$desktop"); do
            r=$dir/result
            [ "$(fact "$r" finished)" = yes ] || continue
            [ "$(fact "$r" gnubg_running)" != yes ] || [ "$(fact "$r" rolls_right)" != yes ] ||
                [ "$(fact "$r" pointer_back)" != yes ] ||
                [ "$(fact "$r" presses)" != "$(fact "$r" printed)" ] ||
                [ -n "$(fact "$r" other_lines)" ] || waited_seconds "$r" ||
                ! watch_counts "$dir/watch.log" | grep -q '^12 maps (0 told late), 0 presses' ||
                continue
            echo "- $desktop $(basename "$dir") (busy $(fact "$r" busy)): $(run_summary "$r")" \
                "$(fact "$r" gnubg_ended_after)$(fact "$r" feeder_stuck)" \
                "$(fact "$r" other_lines)"
        done
    done
}

# tables: a Markdown table per feeder, of every run kept.
tables() {
    local feeder
    for feeder in "${feeders[@]}"; do
        echo "### $(basename "$feeder")"
        echo
        echo "$rolls_per_run rolls a run (--once) on a fresh 1600 x 1200 desktop, gnubg maximised" \
            "and playing itself; busy: a busy loop on each of the $(nproc) processors. Map ->" \
            "press: from the dialog's own MapNotify to the next press, by the X server's times" \
            "(RECORD), over all presses of the runs. Map -> drawn: to the last drawing into the" \
            "dialog before the pointer came to press it (a DAMAGE notice, by the server's time" \
            "too; not its redrawing under the pointer): the desktop" \
            "showing the dialog and gnubg drawing it. Drawn -> press: from that drawing to the" \
            "press, the desktop's word that it is placed and the feeder's own share. Own share:" \
            "from the later of that drawing and the desktop's last change to the dialog's place" \
            "(its word, or a ConfigureNotify of the dialog or its frame) to the press." |
            fmt -w 100
        echo
        echo "| desktop | load | runs | runs where gnubg ended | rolls right (runs) |" \
            "pointer back (runs) | map->press median (ms) | max (ms) | presses over 1 s |" \
            "map->drawn median (ms) | drawn->press median (ms) | own share median (ms) |"
        echo "|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
        table_rows "$feeder"
        echo
        local lines
        lines=$(not_measured "$feeder")
        [ -z "$lines" ] || printf 'Runs not measured (the desktop or gnubg did not start):\n%s\n\n' \
            "$lines"
        lines=$(odd_runs "$feeder")
        [ -z "$lines" ] || printf 'Runs to look at:\n%s\n\n' "$lines"
    done
}

if [ "${TABLES_ONLY:-no}" != yes ]; then
    source "$here/tools/packages.sh"
    need_packages "${need_desktop_packages[@]}" gnubg xdotool wmctrl imagemagick bsdutils libx11-dev \
        libxtst-dev >&2
    build_watch
    for _ in $(seq "$runs"); do
        for desktop in "${desktops[@]}"; do
            for feeder in "${feeders[@]}"; do
                too_late && break 3
                bench_run "$feeder" "$desktop" "$(next_seed "$feeder" "$desktop")"
            done
        done
    done
fi
tables
