#!/usr/bin/env bash
# Builds dicefeeder and starts it in the current directory, where it reads dicefile.txt, or
# with the arguments given (a dice file to read instead, --check, --help, --version). Started
# with no dice file from the clone's root, where there is no dicefile.txt, it feeds (or checks)
# the example docs/dicefile.txt.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
source "$here/tools/packages.sh"
need_packages "${BUILD_PACKAGES[@]}"
cmake -S "$here" -B "$here/build" -DBUILD_TESTING=OFF >/dev/null
cmake --build "$here/build" --target dicefeeder -j"$(nproc)" >/dev/null
arguments=("$@")
if { [ $# = 0 ] || [ "$*" = --check ]; } && [ ! -e dicefile.txt ] &&
    [ "$(pwd -P)" = "$(cd "$here" && pwd -P)" ]; then
    echo "No dicefile.txt here: using the example, docs/dicefile.txt. For your own rolls, put" \
        "them in a dicefile.txt, or name their file: bash tools/run.sh FILE" >&2
    arguments+=(docs/dicefile.txt)
fi
case " ${arguments[*]-} " in
*' --check '* | *' --help '* | *' -h '* | *' --version '*) ;;
*)
    if [ -z "${DISPLAY:-}" ]; then
        echo "No display to feed on: start this in a terminal of your desktop session, where" \
            "GNU Backgammon runs (bash tools/demo.sh shows it at work on a virtual display)." >&2
    fi
    ;;
esac
exec "$here/build/dicefeeder" "${arguments[@]}"
