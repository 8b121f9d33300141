#!/usr/bin/env bash
# The real program in a real X window (Xvfb), driven the way a desktop drives it.
# Usage: window.sh CASE KORVANE TOOLS
#   close      the window appears at 480 x 640 showing the device screen at scale 2; after a
#              resize the picture is at the largest whole scale that fits, centred; the
#              close button ends the program with 0
#   sigterm    SIGTERM ends the program the normal way, with 0
#   nodisplay  with no display the program says so and exits 1
#   help       F1 opens the help document from the data folder with the desktop's opener,
#              again at every press, in the player's environment
set -euo pipefail

case_name=$1
korvane=$2
tools=$3
source "$(dirname "$0")/desktop.sh"

if [[ $case_name == nodisplay ]]; then
    status=0
    env -u DISPLAY timeout 20 "$korvane" 2>"$work/stderr" || status=$?
    [[ $status -eq 1 ]] || fail "exit code $status, expected 1"
    grep -q "cannot open a window" "$work/stderr" || fail "no message on stderr: $(cat "$work/stderr")"
    exit 0
fi

start_x
start_korvane
await_window

# Checks the device screen shown at SCALE with its top-left corner at window pixel (LEFT,
# TOP): grey corners (the command bar above, the status bar below) and the black separator
# line across device row 46, exactly SCALE pixels thick, which pins the scale. Points off
# the board only, since the startup demo may be changing the board meanwhile.
expect_screen_at() {
    local left=$1 top=$2 scale=$3
    local right=$((left + 240 * scale - 1)) bottom=$((top + 320 * scale - 1))
    local line=$((top + 46 * scale))
    for point in "$left $top c0c0c0" "$right $top c0c0c0" "$right $bottom c0c0c0" \
                 "$left $line 000000" "$right $((line + scale - 1)) 000000" \
                 "$right $((line - 1)) ffffff" "$right $((line + scale)) ffffff"; do
        expect_pixel $point
    done
}

case $case_name in
close)
    eval "$(xdotool getwindowgeometry --shell "$window")"
    [[ $WIDTH == 480 && $HEIGHT == 640 ]] || fail "window is ${WIDTH}x$HEIGHT, expected 480x640"
    # The device screen fills the window at scale 2.
    await_pixel 0 92 000000
    expect_screen_at 0 0 2

    # Wider than tall: still scale 2, centred, dark grey around it. The window is moved
    # onto the screen first, since only what the screen shows can be read back.
    xdotool windowmove "$window" 0 0 windowsize "$window" 1000 700
    await_pixel 10 10 202020
    expect_screen_at 260 30 2
    for point in "259 30 202020" "260 29 202020" "740 669 202020" "739 670 202020" \
                 "999 699 202020"; do
        expect_pixel $point
    done
    # Smaller than twice the device screen: scale 1.
    xdotool windowsize "$window" 400 400
    await_pixel 79 40 202020
    expect_screen_at 80 40 1
    for point in "80 39 202020" "320 359 202020" "319 360 202020"; do
        expect_pixel $point
    done

    "$tools/xclose" "$window" || fail "could not send the close request"
    expect_exit 0
    ;;
sigterm)
    # To the program itself: `timeout` would pass a signal on twice (to the program and to
    # its group), and a second SIGTERM after SDL has handed the signal back ends the
    # process before it can return its exit code.
    program_pid=$(xdotool getwindowpid "$window") || fail "the window names no process"
    kill -TERM "$program_pid"
    expect_exit 0
    [[ $(stat -c %s "$save_file") -eq 12988 ]] || fail "SIGTERM did not save the game"
    ;;
help)
    await_pixel 0 92 000000
    xdotool windowfocus --sync "$window"
    help=$(realpath "$(dirname "$korvane")/data/korvane.htm")
    xdotool key F1
    await 10 "the help document to be opened" test -s "$opened"
    [[ $(cat "$opened") == "$help" ]] || fail "F1 opened '$(cat "$opened")', expected $help"
    [[ $(cat "$compose") == unset ]] || fail "the help viewer got XCOMPOSEFILE=$(cat "$compose")"
    xdotool key F1
    await 10 "the help document to be opened again" eval '[[ $(wc -l <"$opened") -eq 2 ]]'
    [[ $(sed -n 2p "$opened") == "$help" ]] || fail "F1 opened '$(sed -n 2p "$opened")' the second time"
    "$tools/xclose" "$window" || fail "could not send the close request"
    expect_exit 0
    ;;
*)
    fail "unknown case $case_name"
    ;;
esac
