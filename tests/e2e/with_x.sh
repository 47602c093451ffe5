#!/usr/bin/env bash
# Runs a test program on a throwaway Xvfb display of its own, its first screen as SCREEN gives
# (see lib.sh), with the further Xvfb arguments in XVFB_ARGUMENTS (e.g. "-extension MIT-SHM").
# With SECOND_SCREEN (WxHxD) set, the display has a second screen of that size, and the program
# runs on it (DISPLAY=:N.1).
#   with_x.sh PROGRAM [ARGUMENTS]
set -euo pipefail
case_name=$(basename "$1")
source "$(dirname "$0")/lib.sh"
read -r -a xvfb_arguments <<<"${XVFB_ARGUMENTS:-}"
if [ -n "${SECOND_SCREEN:-}" ]; then
    start_x "${xvfb_arguments[@]}" -screen 1 "$SECOND_SCREEN"
    export DISPLAY=$DISPLAY.1
else
    start_x "${xvfb_arguments[@]}"
fi
"$@"
