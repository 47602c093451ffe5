#!/usr/bin/env bash
# Builds everything with warnings as errors and runs every test: the Linux build natively, again
# under AddressSanitizer and UndefinedBehaviorSanitizer (Clang, with the dice reader's fuzzer),
# and the Windows build (MinGW-w64) under Wine. Each end-to-end test starts its own throwaway
# X server; the native build's include the real GNU Backgammon. Every build is tested even when
# one before it fails; the last line gives the totals ("141 passed, 0 failed"), and the status
# is 0 only when every build was made and every test passed.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
source "$here/tools/packages.sh"
source "$here/tests/e2e/desktops.sh"
# Test frameworks and servers; the test programs' Xlib; compositing managers; the Windows
# cross-compiler and Wine; and the real GNU Backgammon, driven with xdotool and ImageMagick, on
# Xvfb and on headless Wayland desktops through Xwayland (need_desktop_packages).
need_packages "${BUILD_PACKAGES[@]}" libgtest-dev libpng-dev libx11-dev xvfb openbox x11-utils \
    dpkg-dev clang libclang-rt-14-dev clang-format picom xcompmgr g++-mingw-w64-x86-64 wine \
    wine64 gnubg xdotool imagemagick libxtst-dev "${need_desktop_packages[@]}"

# Every source as clang-format has it (in a git checkout).
if sources=$(cd "$here" && git ls-files '*.cpp' '*.h' 2>/dev/null) && [ -n "$sources" ]; then
    (cd "$here" && clang-format --dry-run -Werror $sources)
fi

passed=0
failed=0
summary=()

# configure_build_test NAME DIR [CMAKE OPTIONS]: one build and its tests; its counts are added to
# the totals, and a line to the summary.
configure_build_test() {
    local name=$1 dir=$2 started=$SECONDS log
    shift 2
    log=$(mktemp)
    if ! cmake -S "$here" -B "$dir" -DBUILD_TESTING=ON -DCMAKE_COMPILE_WARNING_AS_ERROR=ON "$@" ||
        ! cmake --build "$dir" -j"$(nproc)"; then
        summary+=("$name: the build failed after $((SECONDS - started)) s")
        failed=$((failed + 1))
        rm -f "$log"
        return
    fi
    ctest --test-dir "$dir" --output-on-failure -j2 | tee "$log" || true
    # "100% tests passed, 0 tests failed out of 60"
    local counts
    counts=$(sed -n 's/^[0-9]*% tests passed, \([0-9]*\) tests* failed out of \([0-9]*\)$/\1 \2/p' \
        "$log" | tail -n1)
    rm -f "$log"
    if [ -z "$counts" ]; then
        summary+=("$name: ctest gave no count after $((SECONDS - started)) s")
        failed=$((failed + 1))
        return
    fi
    local build_failed=${counts% *} total=${counts#* }
    passed=$((passed + total - build_failed))
    failed=$((failed + build_failed))
    summary+=("$name: $((total - build_failed)) passed, $build_failed failed in $((SECONDS - started)) s")
}

configure_build_test native "$here/build"
configure_build_test sanitize "$here/build-sanitize" -DDICEFEEDER_SANITIZE=ON \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
configure_build_test windows "$here/build-windows" \
    -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64-x86_64.cmake"

echo
printf '%s\n' "${summary[@]}"
echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
