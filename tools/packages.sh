# Sourced by run.sh and test.sh: installs the Debian packages named, when any is missing. Two of
# them started side by side take turns (apt allows one installer at a time).
need_packages() {
    local missing=()
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed' ||
            missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    if [ "$(id -u)" != 0 ]; then
        command -v sudo >/dev/null || {
            echo "missing packages, and not root: apt-get install ${missing[*]}" >&2
            return 1
        }
        sudo=(sudo)
    fi
    echo "installing ${missing[*]}" >&2
    local wait_for_apt=(-o DPkg::Lock::Timeout=900)
    "${sudo[@]}" flock /tmp/dicefeeder-packages.lock apt-get "${wait_for_apt[@]}" update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" flock /tmp/dicefeeder-packages.lock \
        apt-get "${wait_for_apt[@]}" install -y -qq "${missing[@]}" >/dev/null
}

BUILD_PACKAGES=(g++ cmake make pkg-config libxcb1-dev libxcb-xtest0-dev libxcb-shm0-dev
    libxcb-image0-dev libxcb-util-dev libxcb-damage0-dev)
