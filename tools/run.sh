#!/usr/bin/env bash
# Builds dicefeeder (in build-run/, its own folder, so that it may run beside the tests) and
# starts it in the current directory, where it reads dicefile.txt, or with the arguments given (a
# dice file or match record to read instead, --once, --game N, --check, --help, --version).
# Started with no file from the clone's root, where there is no dicefile.txt, it feeds (or
# checks) the example docs/dicefile.txt.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
source "$here/tools/packages.sh"
need_packages "${BUILD_PACKAGES[@]}"
build=$here/build-run
cmake -S "$here" -B "$build" -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target dicefeeder -j"$(nproc)" >/dev/null
arguments=("$@")
# Whether a file is named, and whether the tool is to feed (not only print or check).
named=false feeds=true options_over=false expects_value=false
for argument in "$@"; do
    if $expects_value; then
        expects_value=false
    elif ! $options_over && [ "$argument" = -- ]; then
        options_over=true
    elif ! $options_over && [[ $argument == --game ]]; then
        expects_value=true
    elif ! $options_over && [[ $argument == -* ]]; then
        case $argument in --check | --help | -h | --version) feeds=false ;; esac
    else
        named=true
    fi
done
if ! $named && [ ! -e dicefile.txt ] && [ "$(pwd -P)" = "$(cd "$here" && pwd -P)" ]; then
    echo "No dicefile.txt here: using the example, docs/dicefile.txt. For your own rolls, put" \
        "them in a dicefile.txt, or name their file: bash tools/run.sh FILE" >&2
    $options_over || arguments+=(--)
    arguments+=(docs/dicefile.txt)
fi
if $feeds && [ -z "${DISPLAY:-}" ]; then
    echo "No display to feed on: start this in a terminal of your desktop session, where" \
        "GNU Backgammon runs (bash tools/demo.sh shows it at work on a virtual display)." >&2
fi
exec "$build/dicefeeder" "${arguments[@]}"
