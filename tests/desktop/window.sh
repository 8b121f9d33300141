#!/usr/bin/env bash
# The real program in a real X window (Xvfb), driven the way a desktop drives it.
# Usage: window.sh CASE KORVANE XCLOSE XPIXEL
#   close      the window appears at 480 x 640, white; a resize keeps the picture at the
#              largest whole scale, centred; the close button ends the program with 0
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

    # 1000 x 1000 takes scale 3: a 720 x 960 picture at 140, 20, dark grey around it.
    xdotool windowsize "$window" 1000 1000
    await_pixel 10 10 202020
    for point in "140 20 ffffff" "859 979 ffffff" "139 20 202020" "140 19 202020" \
                 "860 979 202020" "859 980 202020" "999 999 202020"; do
        expect_pixel $point
    done

    "$xclose" "$window" || fail "could not send the close request"
    expect_exit 0
    ;;
sigterm)
    kill -TERM "$korvane_pid"
    expect_exit 0
    ;;
*)
    fail "unknown case $case_name"
    ;;
esac
