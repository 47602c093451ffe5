#!/usr/bin/env bash
# Soak: dicefeeder against a stand-in dialog drawn as a maximised one (978 x 600, a later roll's)
# that opens again at once after each click, for MINUTES (default 30) on a throwaway X server: the
# tool serves it as fast as it can. Prints, once a minute, the feeder's resident memory, open
# descriptors, CPU time (the scheduler's, in nanoseconds, not ticks) and rolls entered; memory
# and descriptors must stay flat, and the CPU a roll with them.
#   bash tools/soak.sh [MINUTES]
set -euo pipefail
minutes=${1:-30}
source "$(dirname "$0")/standin_run.sh" soak

start_x
start_standin reopen mapped --variant later --cell 140x70 --gap 10x20 --at 76,29 --size 978x600
start_feeder '11 21 22 31 32 33 41 42 43 44 51 52 53 54 55 61 62 63 64 65 66\n'
printf '%7s %9s %5s %9s %8s %12s\n' minute rss_kib fds cpu_s rolls cpu_ms/roll
for minute in $(seq 0 "$minutes"); do
    [ "$minute" = 0 ] || sleep 60
    kill -0 "$feeder_pid" 2>/dev/null || fail "dicefeeder ended"
    rss=$(awk '/^VmRSS/ { print $2 }' "/proc/$feeder_pid/status")
    fds=$(ls "/proc/$feeder_pid/fd" | wc -l)
    cpu_ns=$(awk '{ print $1 }' "/proc/$feeder_pid/schedstat")
    rolls=$(grep -c '^Rolled: ' "$work/out" || true)
    awk -v m="$minute" -v r="$rss" -v f="$fds" -v c="$cpu_ns" -v n="$rolls" \
        'BEGIN { printf "%7d %9d %5d %9.2f %8d %12.3f\n", m, r, f, c / 1e9, n,
                 n ? c / 1e6 / n : 0 }'
done
stop_feeder
# Nothing but the start-up line, the rolls and the file's ends.
grep -v '^Rolled: [1-6][1-6] $' "$work/out" | grep -v '^Dice file .*: 21 rolls\. Waiting' |
    grep -v '^End of dice file: starting again from its first number$' &&
    fail "unexpected console lines" || true
presses=$(grep -c '^press' "$work/clicks")
echo "rolls $(grep -c '^Rolled: ' "$work/out"), presses received $presses"
