#!/usr/bin/env bash
# The benchmark's bounds, checked on every test run: each case measures on a throwaway display
# and fails when the figure passes its bound.
#   check.sh CASE BUILD_DIR
# lookup: with 300 other windows, a lookup at least 25 times cheaper in CPU than xdotool's
#         search (the best of three runs of 10 s, each the two side by side: most of a lookup's
#         CPU is its thread's wake-up after a second's sleep, which other work on the machine
#         only makes dearer). On a quiet machine a 10 s run gives 31x to 128x; a lookup asks the
#         server once for the three unmapped windows titled as the dialog, 10 to 35 us of it;
# roll: a roll into a maximised (1000 x 600) dialog, read, searched and clicked, at most 3 ms of
#       CPU (the least of three runs of 200: what other work on a shared machine does to the
#       figure only adds to it). On a quiet machine a roll takes 1.25 to 1.74 ms; at other hours
#       the same machine, quiet too, gives 1.8 to 2.3 ms: the bound catches a roll grown by half,
#       not the hour;
# memory: the feeder's peak resident set once it waits for the dialog, with a dice file of
#         10,000,000 numbers (30 MB), within 1 MiB of that with one of 3 numbers: the file is told
#         from a match record in one pass and read a number at a time, never held (a few seconds);
# replay: the real program's match on the feeder's dice at most 3 times as long as on its own
#         dice file without animation, 1.15 times with its default animation; the records the
#         same (bench/replay.sh; a run over a bound is run once more, and the second decides).
set -euo pipefail
case_name=$1
build=$2
here=$(cd "$(dirname "$0")/.." && pwd)
source "$here/tests/e2e/lib.sh"

case "$case_name" in
lookup)
    start_x
    best=0
    for _ in 1 2 3; do
        read -r _ lookups ours _ peer_lookups peer < <("$build/bench/poll_cost" 300 10)
        ratio=$(awk -v o="$ours" -v p="$peer" 'BEGIN { printf "%.0f", p / o }')
        echo "300 other windows, 10 s: $lookups lookups at $ours us of CPU each;" \
            "xdotool: $peer_lookups at $peer us: ${ratio}x"
        best=$((ratio > best ? ratio : best))
    done
    [ "$best" -ge 25 ] || fail "a lookup is at best only ${best}x cheaper"
    ;;
roll)
    start_x
    runs=()
    for _ in 1 2 3; do
        read -r _ read search click _ < <("$build/bench/grid_cost" 200)
        runs+=("$((read + search + click))")
        echo "read $read us, search $search us, click $click us"
    done
    least=$(printf '%s\n' "${runs[@]}" | sort -n | sed -n 1p)
    echo "a roll: $least us of CPU (the least of three runs)"
    [ "$least" -le 3000 ] || fail "a roll into a maximised dialog took $least us of CPU"
    ;;
memory)
    start_x
    mkdir -p "$work/small" "$work/large"
    printf '35 13 66\n' >"$work/small/dicefile.txt"
    head -n 10000000 <(yes 35) >"$work/large/dicefile.txt"
    # peak FOLDER: the peak resident set in KiB of the feeder started there, once it waits.
    peak() {
        (cd "$1" && exec "$build/dicefeeder" >"$1/out") &
        local pid=$!
        pids+=("$pid")
        wait_for "$1/out" 'Waiting for the dice dialog' 1 60
        awk '/^VmHWM/ { print $2 }' "/proc/$pid/status"
        kill "$pid"
    }
    small=$(peak "$work/small")
    large=$(peak "$work/large")
    echo "peak RSS: $small KiB with 3 numbers, $large KiB with 10,000,000 numbers" \
        "($(du -m "$work/large/dicefile.txt" | cut -f1) MB)"
    [ $((large - small)) -le 1024 ] ||
        fail "the 10,000,000-number file's peak RSS is $((large - small)) KiB over the 3-number one's"
    ;;
replay)
    # A match takes a second or two without animation, so a moment of the machine's other work
    # shows in the ratio (2.1x to 2.6x on a quiet machine, 3.25x once beside another bench): a
    # run over a bound is run once more, and the second decides, as the least of runs does above.
    for attempt in 1 2; do
        BUILD_DIR=$build FEEDER=$build/dicefeeder bash "$here/bench/replay.sh" >"$work/replay.md" ||
            { cat "$work/replay.md"; fail "the match on the feeder's dice did not end as on gnubg's"; }
        cat "$work/replay.md"
        grep -q 'Xwayland.*the same .* rolls and moves' <(tr '\n' ' ' <"$work/replay.md") ||
            fail "under weston the record was not the same"
        # "| none | 0.9 | 2.0 | 2.20x | the same ... |"
        awk -F' *[|] *' '$2 == "none" { r = $5 + 0; print "no animation: " r "x"; if (r > 3) bad = 1; seen++ }
                         $2 == "default" { r = $5 + 0; print "default animation: " r "x"; if (r > 1.15) bad = 1; seen++ }
                         END { exit bad || seen != 2 }' "$work/replay.md" && break
        [ "$attempt" = 1 ] || fail "the feeder's match took too long against gnubg's own dice, twice"
        echo "over a bound: once more"
    done
    ;;
*)
    fail "no such case"
    ;;
esac
echo "ok ($case_name)"
