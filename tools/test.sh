#!/usr/bin/env bash
# Builds everything with warnings as errors and runs every test: the Linux build natively, again
# under AddressSanitizer and UndefinedBehaviorSanitizer (Clang, with the dice reader's fuzzer),
# and the Windows build (MinGW-w64) under Wine. Each end-to-end test starts its own throwaway
# X server; the native build's include the real GNU Backgammon. Every build is tested even when
# one before it fails; the last line gives the totals ("141 passed, 0 failed"), and the status
# is 0 only when every build was made and every test passed.
#
#   bash tools/test.sh           the whole suite, as CI runs it
#   bash tools/test.sh --quick   while working: the formatter, and the unit tests of the native
#                                build (only their programs built), in under a minute
#
# The three builds are made side by side. Their tests mostly wait (for a display, a dialog,
# GNU Backgammon), so many run at once, each case on its own display, and the three builds' side
# by side (the Windows build's under Wine one at a time, as they share one Wine prefix). Then the
# cases labelled "busy" (the fuzzers, each keeping a processor busy); last the ones labelled
# "alone" (the benchmarks, the cases that measure time, the one that keeps every processor busy),
# one at a time, with nothing else running.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
source "$here/tools/packages.sh"

quick=false
case "${1-}" in
--quick) quick=true ;;
"") ;;
*)
    echo "usage: bash tools/test.sh [--quick]" >&2
    exit 2
    ;;
esac

source "$here/tests/e2e/desktops.sh"
suite_started=$SECONDS
if $quick; then
    need_packages "${BUILD_PACKAGES[@]}" libgtest-dev libpng-dev libx11-dev clang-format
else
    # Test frameworks and servers; the test programs' Xlib; compositing managers; the Windows
    # cross-compiler and Wine; and the real GNU Backgammon, driven with xdotool (wmctrl) and
    # ImageMagick, on Xvfb and on headless Wayland desktops through Xwayland
    # (need_desktop_packages), gnubg's widgets in the font their sizes were measured with, its
    # translations read and made with gettext.
    need_packages "${BUILD_PACKAGES[@]}" libgtest-dev libpng-dev libx11-dev xvfb openbox \
        x11-utils x11-xserver-utils dpkg-dev clang libclang-rt-14-dev clang-format picom xcompmgr \
        g++-mingw-w64-x86-64 wine wine64 gnubg xdotool wmctrl imagemagick libxtst-dev \
        fonts-dejavu-core gettext "${need_desktop_packages[@]}"
fi

# Every source as clang-format has it (in a git checkout).
if sources=$(cd "$here" && git ls-files '*.cpp' '*.h' 2>/dev/null) && [ -n "$sources" ]; then
    (cd "$here" && clang-format --dry-run -Werror $sources)
fi

configure() {
    cmake -S "$here" -B "$1" -DBUILD_TESTING=ON -DCMAKE_COMPILE_WARNING_AS_ERROR=ON "${@:2}"
}

if $quick; then
    configure "$here/build" >/dev/null
    cmake --build "$here/build" -j"$(nproc)" --target unit_test_programs
    ctest --test-dir "$here/build" -L unit -j"$(nproc)" --output-on-failure
    echo "quick: the formatter and the unit tests in $((SECONDS - suite_started)) s"
    exit
fi

# Cases that wait more than they work: more of them at once than there are processors.
jobs=$(($(nproc) * 2 > 4 ? $(nproc) * 2 : 4))
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

builds=(native sanitize windows)
declare -A dir=([native]="$here/build" [sanitize]="$here/build-sanitize"
    [windows]="$here/build-windows")
declare -A options=([native]=""
    [sanitize]="-DDICEFEEDER_SANITIZE=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++"
    [windows]="-DCMAKE_TOOLCHAIN_FILE=$here/cmake/mingw-w64-x86_64.cmake")
declare -A built passed failed took note

# ---- The three builds, side by side ----

declare -A builder
for name in "${builds[@]}"; do
    (
        started=$SECONDS
        # shellcheck disable=SC2086 # the options are words
        configure "${dir[$name]}" ${options[$name]} && cmake --build "${dir[$name]}" -j"$(nproc)"
        status=$?
        echo "$((SECONDS - started))" >"$logs/$name.seconds"
        exit $status
    ) >"$logs/$name.build" 2>&1 &
    builder[$name]=$!
done
for name in "${builds[@]}"; do
    if wait "${builder[$name]}"; then built[$name]=yes; else built[$name]=no; fi
    echo "==== $name build ($(cat "$logs/$name.seconds") s)"
    cat "$logs/$name.build"
    passed[$name]=0
    failed[$name]=0
    took[$name]=0
    note[$name]=""
done

# ---- The tests ----

# run_tests NAME [CTEST OPTIONS]: a part of one build's tests; their counts are added to the
# build's. A run that gives no count counts as a failure, unless the build has no such tests.
run_tests() {
    local name=$1 started=$SECONDS log=$logs/$1.tests.$RANDOM counts
    shift
    ctest --test-dir "${dir[$name]}" --output-on-failure "$@" >"$log" 2>&1 || true
    cat "$log"
    if grep -q '^No tests were found' "$log"; then
        took[$name]=$((took[$name] + SECONDS - started))
        return
    fi
    # "100% tests passed, 0 tests failed out of 60"
    counts=$(sed -n 's/^[0-9]*% tests passed, \([0-9]*\) tests* failed out of \([0-9]*\)$/\1 \2/p' \
        "$log" | tail -n1)
    took[$name]=$((took[$name] + SECONDS - started))
    if [ -z "$counts" ]; then
        failed[$name]=$((failed[$name] + 1))
        note[$name]+=" (a ctest run gave no count)"
        return
    fi
    passed[$name]=$((passed[$name] + ${counts#* } - ${counts% *}))
    failed[$name]=$((failed[$name] + ${counts% *}))
}

# The sanitized and the Windows build's cases (which take turns at the one Wine prefix) beside the
# native build's, each into files of their own, shown when they are over; their counts come back
# through a file, as the runs are subshells. The sanitized build's at fewer at once: its cases are
# slower.
declare -A tester side_jobs=([sanitize]=$(($(nproc) > 2 ? $(nproc) : 2)) [windows]=$jobs)
for name in sanitize windows; do
    if [ "${built[$name]}" = yes ]; then
        (
            run_tests "$name" -j"${side_jobs[$name]}" -LE 'alone|busy' -FC .
            echo "${passed[$name]} ${failed[$name]} ${took[$name]}" >"$logs/$name.counts"
            echo "${note[$name]}" >"$logs/$name.note"
        ) >"$logs/$name.output" 2>&1 &
        tester[$name]=$!
    fi
done
if [ "${built[native]}" = yes ]; then
    run_tests native -j"$jobs" -LE 'alone|busy' -FC .
fi
for name in sanitize windows; do
    [ -n "${tester[$name]-}" ] || continue
    wait "${tester[$name]}" || true
    echo "==== $name tests"
    cat "$logs/$name.output"
    if read -r p f t <"$logs/$name.counts"; then
        passed[$name]=$p failed[$name]=$f took[$name]=$t note[$name]=$(cat "$logs/$name.note")
    else
        failed[$name]=1 note[$name]=" (its tests gave no count)"
    fi
done
# The busy cases side by side, one a processor; then those that run alone. A fixture (the Wine
# prefix) is made in the first part and removed in the last (-FC, -FS: not made again or removed
# between them), so that each case is run and counted once.
for name in "${builds[@]}"; do
    if [ "${built[$name]}" = yes ]; then
        run_tests "$name" -j"$(nproc)" -L busy -FS . -FC .
    fi
done
for name in "${builds[@]}"; do
    if [ "${built[$name]}" = yes ]; then
        run_tests "$name" -j1 -L alone -FS .
    fi
done

echo
total_passed=0
total_failed=0
for name in "${builds[@]}"; do
    if [ "${built[$name]}" != yes ]; then
        echo "$name: the build failed after $(cat "$logs/$name.seconds") s"
        total_failed=$((total_failed + 1))
        continue
    fi
    echo "$name: ${passed[$name]} passed, ${failed[$name]} failed${note[$name]};" \
        "built in $(cat "$logs/$name.seconds") s, tested in ${took[$name]} s"
    total_passed=$((total_passed + passed[$name]))
    total_failed=$((total_failed + failed[$name]))
done
echo "the whole suite: $((SECONDS - suite_started)) s"
echo "$total_passed passed, $total_failed failed"
[ "$total_failed" = 0 ]
