#!/usr/bin/env bash
# The real program in a real X window (Xvfb), driven the way a desktop drives it.
# Usage: window.sh CASE KORVANE XCLOSE XPIXEL
#   close      the window appears at 480 x 640, white; after a resize the picture is at
#              the largest whole scale that fits, centred; the close button ends the
#              program with 0
#   sigterm    SIGTERM ends the program the normal way, with 0
#   nodisplay  with no display the program says so and exits 1
set -euo pipefail

case_name=$1
korvane=$2
xclose=$3
xpixel=$4

work=$(mktemp -d)
xvfb_pid=
korvane_pid=
cleanup() {
    [[ -n $korvane_pid ]] && kill -TERM "$korvane_pid" 2>/dev/null || true
    [[ -n $xvfb_pid ]] && kill -TERM "$xvfb_pid" 2>/dev/null || true
    [[ -n $xvfb_pid ]] && wait "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The program keeps its save file in the data folder: keep it away from the user's.
export XDG_DATA_HOME=$work/data
export HOME=$work
# One copy runs per user: each case gets a lock of its own, so cases can run side by side.
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime
unset SDL_VIDEODRIVER WAYLAND_DISPLAY
# No sound card is needed, and none should be touched.
export SDL_AUDIODRIVER=dummy

if [[ $case_name == nodisplay ]]; then
    status=0
    env -u DISPLAY timeout 20 "$korvane" 2>"$work/stderr" || status=$?
    [[ $status -eq 1 ]] || fail "exit code $status, expected 1"
    grep -q "cannot open a window" "$work/stderr" || fail "no message on stderr: $(cat "$work/stderr")"
    exit 0
fi

# A free display number, chosen by the server itself so parallel runs do not collide.
mkfifo "$work/displayfd"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/displayfd" 2>"$work/xvfb.log" &
xvfb_pid=$!
read -r -t 20 display <"$work/displayfd" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=:$display

timeout 60 "$korvane" &
korvane_pid=$!

window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Korvane$' | head -n 1) ||
    fail "no window titled Korvane"
[[ -n $window ]] || fail "no window titled Korvane"

# Waits until the pixel at x, y of the window has the colour, or fails.
await_pixel() {
    local x=$1 y=$2 want=$3 got=
    for _ in $(seq 200); do
        got=$("$xpixel" "$window" "$x" "$y") || fail "cannot read pixel $x,$y"
        [[ $got == "$want" ]] && return 0
        sleep 0.05
    done
    fail "pixel $x,$y is $got, expected $want"
}

# Checks a pixel that must already be drawn.
expect_pixel() {
    local got
    got=$("$xpixel" "$window" "$1" "$2") || fail "cannot read pixel $1,$2"
    [[ $got == "$3" ]] || fail "pixel $1,$2 is $got, expected $3"
}

# Waits for the program and checks its exit code.
expect_exit() {
    local status=0
    wait "$korvane_pid" || status=$?
    korvane_pid=
    [[ $status -eq $1 ]] || fail "exit code $status, expected $1"
}

case $case_name in
close)
    eval "$(xdotool getwindowgeometry --shell "$window")"
    [[ $WIDTH == 480 && $HEIGHT == 640 ]] || fail "window is ${WIDTH}x$HEIGHT, expected 480x640"
    # The white main window fills the device screen, which fills the window at scale 2.
    await_pixel 240 320 ffffff
    expect_pixel 0 0 ffffff
    expect_pixel 479 639 ffffff

    # Wider than tall: still scale 2, centred, dark grey around it. The window is moved
    # onto the screen first, since only what the screen shows can be read back.
    xdotool windowmove "$window" 0 0 windowsize "$window" 1000 700
    await_pixel 10 10 202020
    for point in "260 30 ffffff" "739 669 ffffff" "259 30 202020" "260 29 202020" \
                 "740 669 202020" "739 670 202020" "999 699 202020"; do
        expect_pixel $point
    done
    # Smaller than twice the device screen: scale 1.
    xdotool windowsize "$window" 400 400
    await_pixel 79 40 202020
    for point in "80 40 ffffff" "319 359 ffffff" "80 39 202020" "320 359 202020" \
                 "319 360 202020"; do
        expect_pixel $point
    done

    "$xclose" "$window" || fail "could not send the close request"
    expect_exit 0
    ;;
sigterm)
    # To the program itself: `timeout` would pass a signal on twice (to the program and to
    # its group), and a second SIGTERM after SDL has handed the signal back ends the
    # process before it can return its exit code.
    program_pid=$(xdotool getwindowpid "$window") || fail "the window names no process"
    kill -TERM "$program_pid"
    expect_exit 0
    ;;
*)
    fail "unknown case $case_name"
    ;;
esac
