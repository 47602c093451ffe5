#!/usr/bin/env bash
# One case with the real host program: GNU Backgammon on a throwaway display asks for every roll
# with its dice dialog, and the real dicefeeder enters the rolls of a prepared dice file. Its
# lines must follow the file (the opening roll as written, later rolls larger die first), and
# gnubg's own record of the game, the one it saves, must show who started and every roll, in the
# file's order.
#   gnubg_case.sh CASE DICEFEEDER
# Most cases have gnubg play itself, at a size of its main window (the dice dialog grows with its
# board), on Xvfb with or without a window manager, on a display of some depth, or maximised
# under weston with Xwayland. person_side and person_side_program_starts play a person's side as
# a person does, the opening won by the person or by gnubg. The cases in_* have gnubg speak the
# languages it ships (LANGUAGE=de ...), each in turn, or a translation of its that the feeder has
# not heard of; person_side_in_japanese* play a person's side in Japanese.
set -euo pipefail

# Debian 12's Xwayland (with libwayland 1.21) ends with a fatal error of its own when its desktop
# leaves its socket unread long enough for 28 file descriptors (its windows' buffers) to queue
# up: "request could not be marshaled: can't send file descriptor" in the desktop's log, which a
# failing case shows. Every X client ends with it, gnubg among them. Seen once, under kwin
# drawing with llvmpipe, on a machine busy with two more builds' tests. The feeder speaks no
# Wayland and sends Xwayland no descriptors. A case that fails so is run once more from the
# start, saying why, and that run decides.
xwayland_overflow="request could not be marshaled: can't send file descriptor"
if [ -z "${GNUBG_CASE_RUN:-}" ]; then
    first_run=$(mktemp)
    status=0
    GNUBG_CASE_RUN=1 bash "$0" "$@" 2>&1 | tee "$first_run" || status=$?
    if [ "$status" != 0 ] && grep -qF "$xwayland_overflow" "$first_run"; then
        echo "Xwayland ended with its own fatal error (its descriptors to the desktop queued" \
            "up unread): the case once more"
        status=0
        GNUBG_CASE_RUN=2 bash "$0" "$@" || status=$?
    fi
    rm -f "$first_run"
    exit "$status"
fi

case_name=$1
feeder=$(realpath "$2")

here=$(cd "$(dirname "$0")" && pwd)
source "$here/../e2e/lib.sh"
source "$here/gnubg.sh"

for program in "$gnubg_program" xdotool xprop import convert script gettext msgunfmt msgfmt; do
    command -v "$program" >/dev/null ||
        fail "no $program (Debian packages gnubg xdotool x11-utils imagemagick bsdutils gettext)"
done

# main_window_size WIDTH HEIGHT: the rc lines that give gnubg's main window that size.
main_window_size() {
    printf 'set geometry main max no\nset geometry main width %s\nset geometry main height %s\n' \
        "$1" "$2"
}

# new_game RC_LINES: gnubg started with RC_LINES (start_gnubg), its main window in $main
# (maximised first when $maximised is yes, and laid out again at that size: a dice dialog made
# before has the smaller board's size), and a new game begun; once its opening roll's dialog
# shows, that dialog must come to be $dialog_size (any size when that is empty: the board's size
# follows the widths of the main window's words, which differ by language).
new_game() {
    local started dialog
    started=$(date +%s%3N)
    start_gnubg "$1"
    main=$(wait_for_window 'GNU Backgammon' 60) ||
        fail "gnubg showed no main window ($(gnubg_text 'GNU Backgammon'))"
    if [ "$maximised" = yes ]; then
        wait_for_maximised "$main" 30 ||
            fail "gnubg's main window was not maximised: $(window_size "$main")"
        wait_for_gnubg_idle 30
    fi
    gnubg_command 'new game'
    # A message box gnubg shows first holds the game until it is answered (answer_message).
    local deadline=$((SECONDS + 30))
    until dialog=$(visible_window 'GNU Backgammon - Dice') && [ -n "$dialog" ]; do
        [ $SECONDS -lt $deadline ] ||
            fail "gnubg showed no dice dialog ($(gnubg_text 'GNU Backgammon - Dice'))"
        answer_message
        sleep 0.05
    done
    echo "gnubg started and showed its first dice dialog in $(since "$started") ms"
    if [ -z "$dialog_size" ]; then
        shown_size=$(window_size "$dialog")
        return 0
    fi
    shown_size=$dialog_size
    # Under weston the dialog may show at another size for a moment first.
    deadline=$((SECONDS + 5))
    until [ "$(window_size "$dialog")" = "$dialog_size" ]; do
        [ $SECONDS -lt $deadline ] ||
            fail "the opening roll's dialog is $(window_size "$dialog"), not $dialog_size"
        sleep 0.05
    done
}

# feeder_done ONCE: whether the feeder started by feed_rolls is done: with --once (ONCE yes), it
# has ended; else it has said "Not a roll" after the last roll.
feeder_done() {
    if [ "$1" = yes ]; then
        ! kill -0 "$feeder_pid" 2>/dev/null
    else
        grep -q '^Not a roll' "$work/out"
    fi
}

# feed_rolls: the feeder enters the rolls of $dice_file, and has ended once the last has gone in.
# One that knows --once ends by itself then, with status 0. An older one reads the file again
# and again: the file it is given ends in numbers that are no roll, so that once it has clicked
# the last roll, its next poll says "Not a roll" and clicks nothing; it is ended then.
feed_rolls() {
    local once=no deadline=$((SECONDS + 90)) status=0
    "$feeder" --help 2>&1 | grep -q -- '--once' && once=yes
    if [ "$once" = yes ]; then
        printf '%b' "$dice_file" >"$work/run/dicefile.txt"
        (cd "$work/run" && exec "$feeder" --once >"$work/out") &
        feeder_pid=$!
        pids+=("$feeder_pid")
    else
        start_feeder "$dice_file\n$(printf '0 %.0s' $(seq 30))\n"
    fi
    until feeder_done "$once"; do
        gnubg_running || fail "gnubg ended while the feeder entered its rolls: $(gnubg_last_words)"
        [ $SECONDS -lt $deadline ] ||
            fail "the feeder printed $(grep -c '^Rolled: ' "$work/out") rolls and did not end" \
                "in 90 s; $(dialogs_in_view)"
        sleep 0.05
    done
    if [ "$once" = yes ]; then
        wait "$feeder_pid" || status=$?
        [ "$status" = 0 ] || fail "dicefeeder --once ended with status $status"
    else
        stop_feeder
    fi
}

# expect_record SGF NUMBERS...: the feeder printed the lines for the dice file's NUMBERS, and
# gnubg's record saved in SGF holds them as plays, $starter first; a line says what was seen.
expect_record() {
    local sgf=$1 printed recorded expected
    shift
    printed=$(printed_rolls)
    recorded=$(saved_record "$sgf")
    expected=$(expected_plays "$starter" "$@")
    echo "dialog $shown_size; file: $*; printed: $(echo $printed);" \
        "recorded: $(echo $recorded | sed 's/player/p/g'); other feeder lines:" \
        "$(grep -vc '^Rolled: ' "$work/out" || true)"
    [ "$printed" = "$(printed_for "$@")" ] ||
        fail "the feeder printed $(echo $printed), not $(echo $(printed_for "$@"))"
    [ "$recorded" = "$expected" ] ||
        fail "gnubg's record differs from the file: $(plays_differ "$expected" "$recorded")"
}

# expect_found LINE: besides the start-up line, its rolls and the end of its file, the feeder said
# LINE alone (nothing when LINE is empty): under which title it found the dialog.
expect_found() {
    local said
    said=$(grep -v -e '^Rolled: ' -e '^Dice file .*Waiting for the dice dialog' \
        -e '^End of dice file: every roll has gone in$' "$work/out" || true)
    [ "$said" = "$1" ] || fail "the feeder said: $said; not: $1"
}

# self_play_in LANGUAGE...: self_play with gnubg speaking each language in turn, started anew for
# each, the opening won by each player in turn; the feeder says once under which title it found
# the dialog, when that is not the English one.
self_play_in() {
    local language title found
    for language in "$@"; do
        gnubg_language=$language
        title=$(gnubg_text 'GNU Backgammon - Dice')
        found="Found the dice dialog as \"$title\""
        [ "$title" != 'GNU Backgammon - Dice' ] || found=''
        echo "LANGUAGE=$language: the dialog titled \"$title\""
        self_play
        expect_found "$found"
        echo "the feeder's lines: $(grep -v '^Dice file ' "$work/out" | tr '\n' '|')"
        stop_gnubg
        rm -f "$work/game.sgf"
        if [ "$starter" = player1 ]; then
            dice_file=$won_by_player_0 starter=player0
        else
            dice_file=$won_by_player_1 starter=player1
        fi
    done
}

# unknown_translation TITLE: gnubg speaking a language it does not ship, its dice dialog titled
# TITLE, which the feeder has not heard of: German's translation, its dialog's title changed,
# made Esperanto under a name of this run's own (eo@dicefeeder, and the shell's number: runs
# side by side don't meet), installed where gnubg reads its translations and removed when the
# case ends. gnubg plays itself; the feeder knows the dialog by its grid and says so.
unknown_translation() {
    local title=$1
    gnubg_language=eo@dicefeeder$$
    translation=/usr/share/locale/$gnubg_language
    mkdir -p "$translation/LC_MESSAGES" 2>/dev/null ||
        fail "can't make $translation, where gnubg reads its translations (run the case as root)"
    trap 'rm -rf "$translation"; cleanup' EXIT
    msgunfmt /usr/share/locale/de/LC_MESSAGES/gnubg.mo |
        awk -v title="$title" 'previous == "msgid \"GNU Backgammon - Dice\"" && /^msgstr / {
                                   $0 = "msgstr \"" title "\"" }
                               { print; previous = $0 }' |
        msgfmt -o "$translation/LC_MESSAGES/gnubg.mo" - || fail "can't make the translation"
    [ "$(gnubg_text 'GNU Backgammon - Dice')" = "$title" ] ||
        fail "the translation made gives the dialog's title as $(gnubg_text 'GNU Backgammon - Dice')"
    echo "LANGUAGE=$gnubg_language: the dialog titled \"$title\""
    self_play
    expect_found "Found the dice dialog as \"$title\" (by its dice: a title the tool did not know)"
    echo "the feeder's lines: $(grep -v '^Dice file ' "$work/out" | tr '\n' '|')"
}

# self_play: gnubg plays itself with the dice of $dice_file; $starter wins the opening roll.
self_play() {
    local numbers
    read -r -a numbers <<<"$(printf '%b' "$dice_file" | tr '\n' ' ')"
    new_game "set rng manual\n$gnubg_self_play$main_window\n"
    [ "$cpu_hogs" = no ] || start_cpu_hogs
    feed_rolls "${#numbers[@]}"
    save_self_play "$work/game.sgf" "$main" 30
    expect_record "$work/game.sgf" "${numbers[@]}"
}

# The person's side, player 1: gnubg asks the person for each roll (automatic rolling off), the
# test asks for it through gnubg's window as a person does, and types the person's move at
# gnubg's prompt: the first move of gnubg's own hint.
person=$(id -un) # gnubg names player 1 after the login

# person_side OPENER: the person plays player 1 against gnubg; OPENER (player0, gnubg, or
# player1, the person) wins the opening roll. After it the players take turns: gnubg's rolls go in
# as its dialog comes, the person's once the person has asked for them: by a click on the board
# and by the roll key in turn, or ($ask_by key) by the roll key alone.
person_side() {
    local opener=$1 numbers count player asked=0 person_rolls
    read -r -a numbers <<<"$(printf '%b' "$dice_file" | tr '\n' ' ')"
    new_game 'set rng manual\nset player 0 gnubg\nset player 1 human
set player 0 chequerplay evaluation plies 0\nset evaluation chequerplay evaluation plies 0
set cube use off\nset automatic roll off\nset automatic game off\n'"$main_window\n"
    start_feeder "$dice_file"
    rolled 1
    [ "$opener" = player0 ] || person_moves 1
    player=$opener
    for ((count = 2; count <= ${#numbers[@]}; count++)); do
        if [ "$player" = player0 ]; then player=player1; else player=player0; fi
        if [ "$player" = player1 ]; then
            # gnubg has played and waits for the person, who asks for the roll: a click on the
            # board, or the roll key, Ctrl+R, in turn.
            at_prompt "to_roll_$count"
            asked=$((asked + 1))
            if ((asked % 2)) && [ "$ask_by" = click ]; then
                xdotool mousemove --window "$main" 365 535 click 1
            else
                press_keys "$main" ctrl+r
            fi
            rolled "$count"
            person_moves "$count"
        else
            rolled "$count"
        fi
    done
    at_prompt end
    stop_feeder
    gnubg_command "save game $work/game.sgf"
    local deadline=$((SECONDS + 30))
    until sgf_complete "$work/game.sgf"; do
        [ $SECONDS -lt $deadline ] || fail "gnubg saved no record"
        sleep 0.05
    done
    person_rolls=$asked
    [ "$opener" = player0 ] || person_rolls=$((asked + 1))
    echo "the person's rolls: $person_rolls, $asked asked for by" \
        "$([ "$ask_by" = click ] && echo "board click and Ctrl+R in turn" || echo Ctrl+R)"
    expect_record "$work/game.sgf" "${numbers[@]}"
}

# The dice of the self-play cases: an opening won by player 1 (24: player 0 rolls 2, player 1
# rolls 4) or by player 0 (42), then later rolls written in both orders, one a double; and 16
# rolls alike for the cases under weston.
won_by_player_1='24 42\n16 23\n64 12 55 31\n'
won_by_player_0='42 35\n61 32\n46 21 55 13\n'
long_won_by_player_1='24 53 16 23\n64 12 33 31\n45 62 11 54\n36 21 65 43\n'
long_won_by_player_0='42 35 61 32\n46 21 55 13\n64 25 31 66\n52 14 43 26\n'

# Per case: the display (Xvfb, or weston with Xwayland), gnubg's main window (and whether it is
# maximised), the window manager, the screen's depth, the opening roll's dialog that follows,
# busy loops beside, and the dice.
display=xvfb main_window='' maximised=no window_manager=none depth=24 dialog_size=449x276
cpu_hogs=no ask_by=click languages=''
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
    main_window='set geometry main max yes' maximised=yes window_manager=openbox
    dialog_size=995x600 dice_file=$won_by_player_0 starter=player0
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
# gnubg maximised under a headless weston, through Xwayland: weston maps each new dialog in a
# frame at (0, 0) and moves it to its place a moment later. Openings won by either player; and
# beside a busy loop on every processor.
xwayland_player_0_opens | xwayland_player_1_opens | xwayland_cpu_bound)
    display=weston main_window='set geometry main max yes' maximised=yes dialog_size=995x600
    dice_file=$long_won_by_player_0 starter=player0
    [ "$case_name" != xwayland_player_1_opens ] ||
        dice_file=$long_won_by_player_1 starter=player1
    [ "$case_name" != xwayland_cpu_bound ] || cpu_hogs=yes
    ;;
# The person's side on a Wayland desktop, gnubg maximised, through Xwayland, which crashes on the
# pointer warp the board click is made with: the person asks for each roll with the roll key. On
# GNOME Shell the person wins the opening, on kwin gnubg; on any desktop the one named last
# (person_side_on_sway_person_starts, person_side_on_weston_program_starts).
person_side_on_*)
    display=${case_name#person_side_on_} display=${display%_person_starts}
    display=${display%_program_starts} display=${display/_/-}
    main_window='set geometry main max yes' maximised=yes dialog_size=995x600 ask_by=key
    dice_file='24\n35 61\n24 33\n46 21\n13 55\n22 43\n26 65\n54\n' starter=player1
    if [[ $case_name == *_program_starts || ($display == kwin && $case_name != *_person_starts) ]]; then
        dice_file='42\n35 61\n24 33\n46 21\n13 55\n22 43\n26 65\n54 31\n' starter=player0
    fi
    ;;
# gnubg maximised on each Wayland desktop, through Xwayland, which carries out no client's server
# grab but its window manager's: GNOME Shell, mutter, kwin, sway and weston. 16 rolls each; gnubg
# must still run at the end.
on_gnome_shell | on_mutter | on_kwin | on_sway | on_weston)
    display=${case_name#on_} display=${display/_/-}
    main_window='set geometry main max yes' maximised=yes dialog_size=995x600
    dice_file=$long_won_by_player_1 starter=player1
    ;;
# gnubg speaking the languages it ships, each in turn (at whatever size each gives its board): the
# openings won by each player in turn. A language it does not ship, its dice dialog's title unknown
# to the feeder.
in_de_ja_tr_cs_ro | in_da_es_fi_fr_it)
    languages=${case_name#in_} languages=${languages//_/ } dialog_size=''
    dice_file=$won_by_player_1 starter=player1
    ;;
in_unknown_translation) dialog_size='' dice_file=$won_by_player_0 starter=player0 ;;
# The person's side with gnubg in Japanese, the opening won by the person, or by gnubg.
person_side_in_japanese)
    gnubg_language=ja dice_file='24\n35 61\n24 33\n46 21\n13 55\n22 43\n26 65\n54\n' starter=player1
    ;;
person_side_in_japanese_program_starts)
    gnubg_language=ja starter=player0
    dice_file='42\n35 61\n24 33\n46 21\n13 55\n22 43\n26 65\n54 31\n'
    ;;
*) fail "no such case" ;;
esac

if [ "$display" = xvfb ]; then
    SCREEN=1600x1200x$depth start_x
else
    start_desktop "$display" 1600 1200
fi
[ "$window_manager" = openbox ] && start_window_manager
# WATCH=build-bench/bench/dialog_watch: each dialog's mapping and the press that follows it are
# logged on the X server's clock, and the case ends with the milliseconds between them.
if [ -n "${WATCH:-}" ]; then
    "$WATCH" "$work/watch.log" &
    pids+=($!)
    wait_for "$work/watch.log" '^watching' 1 10
fi
if [[ $case_name == person_side* ]]; then
    person_side "$starter"
    if [ -n "$gnubg_language" ]; then
        expect_found "Found the dice dialog as \"$(gnubg_text 'GNU Backgammon - Dice')\""
        echo "the feeder's lines: $(grep -v '^Dice file ' "$work/out" | tr '\n' '|')"
    fi
elif [ -n "$languages" ]; then
    # shellcheck disable=SC2086 # the languages are words
    self_play_in $languages
elif [ "$case_name" = in_unknown_translation ]; then
    unknown_translation 'GNU Backgammon - Ĵetkuboj'
else
    self_play
fi
if [ -n "${WATCH:-}" ]; then
    # A press after the dialog has gone is not the feeder's (the case's own, on gnubg's window).
    echo "map->press ms: $(awk '$1 == "server_mapped" { shown = $2 }
        $1 == "server_unmapped" { shown = "" }
        $1 == "server_press" && shown { printf "%d ", $2 - shown; shown = "" }' "$work/watch.log")"
fi
echo "ok ($case_name)"
