# Headless Wayland desktops with Xwayland, for the end-to-end cases: GNOME Shell, mutter, kwin,
# sway and weston, each started as a machine like CI's allows (root, no GPU, no seat, no system
# bus, no $SHELL, no terminal, no DISPLAY). Sourced after lib.sh, whose work directory, process
# list and fail it uses as its start_* do.
#   start_desktop NAME WIDTH HEIGHT
# starts one and exports DISPLAY (and XAUTHORITY where the desktop's X server wants a cookie) for
# an X client running as root, once the X display answers and the desktop's window manager has
# announced itself on it. The desktop's log is $work/compositor.log (fail shows it), its runtime
# directory $work/xdg; desktop_pid is the process to end it with (SIGTERM ends all of it).

# The Debian packages, for need_packages (tools/packages.sh).
need_desktop_packages=(gnome-shell mutter kwin-wayland sway weston xwayland dbus-daemon
    x11-utils x11-xserver-utils util-linux passwd)

# How many seconds a desktop may take to start (GNOME Shell, drawn by the processor alone on a
# busy machine, is the slowest).
desktop_patience=${desktop_patience:-90}

# The unprivileged user sway runs as (sway refuses to run as root).
desktop_user=dicefeeder-desktop

# start_desktop NAME WIDTH HEIGHT: NAME is gnome-shell, mutter, kwin, sway or weston.
start_desktop() {
    local name=$1 width=$2 height=$3
    local deadline=$((SECONDS + desktop_patience))
    # Xwayland makes its socket there, and can't unless anyone may create files in it.
    mkdir -p /tmp/.X11-unix
    chmod 1777 /tmp/.X11-unix
    mkdir -m 700 "$work/xdg"
    : >"$work/compositor.log"
    unset DISPLAY XAUTHORITY
    case "$name" in
    gnome-shell | mutter) start_mutter_desktop "$@" ;;
    kwin) start_kwin "$width" "$height" ;;
    sway) start_sway "$width" "$height" ;;
    weston)
        XDG_RUNTIME_DIR="$work/xdg" desktop_job /dev/null weston --backend=headless-backend.so \
            --xwayland --no-config --idle-time=0 \
            --socket=dicefeeder --width="$width" --height="$height" \
            --log="$work/compositor.log"
        weston_pid=$desktop_pid
        ;;
    *) fail "no desktop named $name" ;;
    esac
    local display=''
    until display=$(desktop_display "$name") && [ -n "$display" ]; do
        desktop_alive "$name" "$deadline"
        sleep 0.05
    done
    export DISPLAY=$display
    # GNOME Shell and mutter want the cookie they wrote; kwin's program wrote its own down.
    case "$name" in
    gnome-shell | mutter)
        local cookie
        until cookie=$(ls "$work/xdg"/.mutter-Xwaylandauth.* 2>/dev/null | head -n1) &&
            [ -n "$cookie" ]; do
            desktop_alive "$name" "$deadline"
            sleep 0.05
        done
        export XAUTHORITY=$cookie
        ;;
    kwin)
        local cookie
        cookie=$(sed -n 2p "$work/xdg/display")
        [ -z "$cookie" ] || export XAUTHORITY=$cookie
        ;;
    esac
    until desktop_wm_ready; do
        desktop_alive "$name" "$deadline"
        sleep 0.05
    done
}

# desktop_job LOG COMMAND...: COMMAND in the background, its output to LOG, in a session of
# its own led by a shell that, on SIGTERM, ends the whole session (the compositor, its Xwayland,
# its D-Bus and what these started, in whatever process group) and returns once all of it has
# ended (SIGKILL for what is left after 10 s). It is registered in $pids, and in desktop_pid.
desktop_job() {
    # setsid runs the shell in place (a background job of a script leads no group), so the
    # number registered is the shell's.
    setsid bash -c "$desktop_session_leader" desktop "$@" </dev/null &
    desktop_pid=$!
    pids+=("$desktop_pid")
}
# shellcheck disable=SC2016 # run by the shell desktop_job starts
desktop_session_leader='
# the processes of this session that have not ended, but this shell and the one that looks
others() {
    local f fields
    for f in /proc/[0-9]*/stat; do
        read -r fields 2>/dev/null <"$f" || continue
        fields=(${fields##*) })
        [ "${fields[0]}" != Z ] && [ "${fields[3]}" = $$ ] && [ "${f//[^0-9]/}" != $$ ] &&
            [ "${f//[^0-9]/}" != $BASHPID ] && echo "${f//[^0-9]/}"
    done
}
stop() {
    trap "" TERM
    local deadline=$((SECONDS + 10)) left signal=TERM
    while left=$(others); [ -n "$left" ]; do
        kill -$signal $left 2>/dev/null
        [ $SECONDS -lt $deadline ] || signal=KILL
        sleep 0.05
    done
    exit 0
}
trap stop TERM
log=$1
shift
"$@" </dev/null >>"$log" 2>&1 &
wait $!
'

# desktop_alive NAME DEADLINE: fails the case if the desktop has ended or DEADLINE (in $SECONDS)
# has passed.
desktop_alive() {
    kill -0 "$desktop_pid" 2>/dev/null || fail "$1 ended as it started"
    [ $SECONDS -lt "$2" ] || fail "$1 did not start in $desktop_patience s (DISPLAY=${DISPLAY:-}" \
        "$(desktop_display "$1")): Debian packages ${need_desktop_packages[*]}"
}

# desktop_display NAME: the X display the desktop has opened, once it has said so.
desktop_display() {
    case "$1" in
    gnome-shell | mutter)
        sed -n 's/.*Using public X11 display \(:[0-9]*\).*/\1/p' "$work/compositor.log" | head -n1
        ;;
    kwin | sway) head -n1 "$work/xdg/display" 2>/dev/null ;;
    weston)
        sed -n 's/.*xserver listening on display \(:[0-9]*\)$/\1/p' "$work/compositor.log" |
            head -n1
        ;;
    esac
}

# desktop_wm_ready: whether an X client gets in, and a window manager has announced itself: the
# root names a window that names itself (_NET_SUPPORTING_WM_CHECK), and the root lists the hints
# the manager supports (_NET_SUPPORTED, with _NET_WM_STATE among them).
desktop_wm_ready() {
    local check
    check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null |
        sed -n 's/.*window id # \(0x[0-9a-f]*\)$/\1/p')
    [ -n "$check" ] &&
        xprop -id "$check" _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "# $check\$" &&
        xprop -root _NET_SUPPORTED 2>/dev/null | grep -q '_NET_WM_STATE'
}

# start_mutter_desktop NAME WIDTH HEIGHT: GNOME Shell or mutter, headless on a virtual monitor,
# with a D-Bus session bus of its own, which also stands for the system bus when the machine has
# none. The bus starts no services (the desktop's mail, online accounts, volume monitors...: a
# dozen programs the X clients here never need); the desktop's home is in the work directory.
start_mutter_desktop() {
    mkdir -p "$work/xdg/home"
    cat >"$work/xdg/session.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$work/xdg</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
EOF
    local bus='exec "$@"'
    [ -S /run/dbus/system_bus_socket ] ||
        bus='export DBUS_SYSTEM_BUS_ADDRESS=$DBUS_SESSION_BUS_ADDRESS; exec "$@"'
    HOME="$work/xdg/home" XDG_RUNTIME_DIR="$work/xdg" XDG_SESSION_TYPE=wayland \
        desktop_job "$work/compositor.log" dbus-run-session --config-file="$work/xdg/session.conf" \
        -- sh -c "$bus" desktop "$1" --wayland --headless --virtual-monitor "$2x$3"
}

# start_kwin WIDTH HEIGHT: kwin on a virtual output. Its binary carries a file capability that a
# container may refuse (exec fails with EPERM): a copy, which has none, runs. kwin gives the X
# display to the program it starts alone; that program writes DISPLAY and XAUTHORITY down.
start_kwin() {
    cp /usr/bin/kwin_wayland "$work/xdg/kwin_wayland"
    cat >"$work/xdg/tell_display" <<'EOF'
#!/bin/sh
printf '%s\n%s\n' "$DISPLAY" "${XAUTHORITY:-}" >"$XDG_RUNTIME_DIR/display.new"
mv "$XDG_RUNTIME_DIR/display.new" "$XDG_RUNTIME_DIR/display"
exec sleep infinity
EOF
    chmod +x "$work/xdg/tell_display"
    mkdir -p "$work/xdg/home"
    HOME="$work/xdg/home" XDG_RUNTIME_DIR="$work/xdg" desktop_job "$work/compositor.log" dbus-run-session -- \
        "$work/xdg/kwin_wayland" --virtual --xwayland --socket dicefeeder-kwin \
        --width "$1" --height "$2" "$work/xdg/tell_display"
}

# start_sway WIDTH HEIGHT: sway on a headless output, as $desktop_user (made when missing); its
# runtime directory and home are $work/xdg, which it owns. Its config starts a program that lets
# root's X clients in and writes DISPLAY down.
start_sway() {
    id -u "$desktop_user" >/dev/null 2>&1 ||
        useradd --system --no-create-home --shell /usr/sbin/nologin "$desktop_user" 2>/dev/null ||
        id -u "$desktop_user" >/dev/null 2>&1 || fail "could not make the user $desktop_user"
    # The user passes through the work directory to its own.
    chmod o+x "$work"
    cat >"$work/xdg/tell_display" <<'EOF'
#!/bin/sh
xhost +si:localuser:root >/dev/null
printf '%s\n' "$DISPLAY" >"$XDG_RUNTIME_DIR/display.new"
mv "$XDG_RUNTIME_DIR/display.new" "$XDG_RUNTIME_DIR/display"
EOF
    chmod +x "$work/xdg/tell_display"
    printf 'xwayland enable\noutput HEADLESS-1 resolution %sx%s\nexec %s\n' "$1" "$2" \
        "$work/xdg/tell_display" >"$work/xdg/sway.config"
    chown -R "$desktop_user:" "$work/xdg"
    local ids
    ids=$(id -u "$desktop_user"):$(id -g "$desktop_user")
    HOME="$work/xdg" XDG_RUNTIME_DIR="$work/xdg" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 \
        desktop_job "$work/compositor.log" setpriv --reuid "${ids%:*}" --regid "${ids#*:}" --clear-groups \
        sway --config "$work/xdg/sway.config"
}
