#!/usr/bin/env bash
# The real program in a real X window (Xvfb), driven the way a desktop drives it.
# Usage: window.sh CASE KORVANE TOOLS [SCREENSHOTS]
#   close      the window appears at 480 x 640 showing the device screen at scale 2; after a
#              resize the picture is at the largest whole scale that fits, centred; the
#              close button ends the program with 0
#   sigterm    SIGTERM ends the program the normal way, with 0
#   nodisplay  with no display the program says so and exits 1
#   help       F1 opens the help document from the data folder with the desktop's opener,
#              again at every press, in the player's environment
#   large      on a 2560 x 1600 display the window opens at 960 x 1280 (scale 4)
#   fullscreen F11 shows the device screen alone on the display, at the largest whole scale
#              that fits, centred on black; F11 again brings the window back as it was
#   remembered the next start opens at the scale and in the fullscreen state the last one
#              ended with; a damaged settings file means the defaults
#   refused    with no window manager to carry F11 out, F11 changes nothing: the window
#              keeps its size and its whole picture, and is remembered as it was shown
#   small      on a 320 x 240 display, too small for the window, it starts at the top and
#              is not pushed off the screen
#   lost_map   a window manager that drops the first request to show the window (as one
#              still starting up can) gets asked again: the window shows, the program plays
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

case $case_name in
large) start_x 2560x1600 ;;
small) start_x 320x240 ;;
remembered) start_x 2560x1600 && start_wm ;;
fullscreen) start_x && start_wm ;;
lost_map)
    start_x
    coproc dropmap { "$tools/xdropmap"; }
    wm_pid=$dropmap_PID
    read -r -t 20 ready <&"${dropmap[0]}" && [[ $ready == ready ]] || fail "xdropmap did not start"
    ;;
*) start_x ;;
esac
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

settings_file=$XDG_CONFIG_HOME/korvane/window.conf
shots=${4:-$work}
mkdir -p "$shots"

window_size_is() {
    eval "$(xdotool getwindowgeometry --shell "$window")"
    [[ $WIDTH == "$1" && $HEIGHT == "$2" ]]
}

expect_size() {
    window_size_is "$1" "$2" || fail "window is ${WIDTH}x$HEIGHT, expected $1x$2"
}

# The settings file holds these lines (besides its comment).
expect_settings() {
    [[ -f $settings_file ]] || fail "no $settings_file"
    local line
    for line in "$@"; do
        grep -qx "$line" "$settings_file" || fail "$settings_file lacks '$line': $(cat "$settings_file")"
    done
}

restart() {
    start_korvane
    await_window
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
    await_pixel 80 40 c0c0c0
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
large)
    expect_size 960 1280
    await_pixel 0 184 000000
    expect_screen_at 0 0 4
    "$tools/xclose" "$window" || fail "could not send the close request"
    expect_exit 0
    ;;
fullscreen)
    expect_size 480 640
    await_pixel 0 92 000000
    xdotool windowfocus --sync "$window"
    xdotool key F11
    await 10 "the window to fill the display" window_size_is 1024 768
    await_pixel 0 0 000000
    expect_screen_at 272 64 2
    for point in "271 64 000000" "272 63 000000" "752 703 000000" "1023 767 000000"; do
        expect_pixel $point
    done
    shoot fullscreen
    xdotool key F11
    await 10 "the window to come back" window_size_is 480 640
    await_pixel 0 92 000000
    expect_screen_at 0 0 2
    "$tools/xclose" "$window" || fail "could not send the close request"
    expect_exit 0
    expect_settings "scale=2" "fullscreen=0"
    ;;
remembered)
    # Made smaller by the player: scale 3 at the next start.
    expect_size 960 1280
    xdotool windowmove "$window" 0 0 windowsize "$window" 800 1000
    await_pixel 40 158 000000
    "$tools/xclose" "$window" || fail "could not send the close request"
    expect_exit 0
    expect_settings "scale=3" "fullscreen=0"
    restart
    expect_size 720 960

    # Ended fullscreen: fullscreen at the next start, and F11 brings back the scale-3 window.
    xdotool windowfocus --sync "$window"
    xdotool key F11
    await 10 "the window to fill the display" window_size_is 2560 1600
    "$tools/xclose" "$window" || fail "could not send the close request"
    expect_exit 0
    expect_settings "scale=3" "fullscreen=1"
    restart
    await 10 "the window to fill the display" window_size_is 2560 1600
    await_pixel 0 0 000000
    xdotool windowfocus --sync "$window"
    xdotool key F11
    await 10 "the window to come back" window_size_is 720 960
    "$tools/xclose" "$window" || fail "could not send the close request"
    expect_exit 0

    # Damaged: the defaults.
    printf 'scale=banana\n' >"$settings_file"
    restart
    expect_size 960 1280
    "$tools/xclose" "$window" || fail "could not send the close request"
    expect_exit 0
    expect_settings "scale=4" "fullscreen=0"
    ;;
refused)
    expect_size 480 640
    await_pixel 0 92 000000
    xdotool windowfocus --sync "$window"
    xdotool key F11
    # F1 after it: once the help is asked for, F11 has been handled.
    xdotool key F1
    await 10 "the help document to be opened" test -s "$opened"
    expect_size 480 640
    expect_screen_at 0 0 2
    shoot refused_fullscreen
    xdotool key F11 F11 F1
    await 10 "the help document to be opened again" eval '[[ $(wc -l <"$opened") -eq 2 ]]'
    expect_size 480 640
    expect_screen_at 0 0 2
    "$tools/xclose" "$window" || fail "could not send the close request"
    expect_exit 0
    expect_settings "scale=2" "fullscreen=0"
    ;;
small)
    expect_size 240 320
    eval "$(xwininfo -id "$window" | awk -F: '/Absolute upper-left X/ { gsub(/ /, "", $2); print "X=" $2 }
                                               /Absolute upper-left Y/ { gsub(/ /, "", $2); print "Y=" $2 }')"
    [[ $X == 40 && $Y == 0 ]] || fail "the window is at $X,$Y, expected 40,0"
    # At scale 1, its top on the screen (the rest is below the screen, and unreadable): the
    # command bar and the separator under the info line.
    await_pixel 0 46 000000
    for point in "0 0 c0c0c0" "239 0 c0c0c0" "239 46 000000" "239 45 ffffff" "239 47 ffffff"; do
        expect_pixel $point
    done
    "$tools/xclose" "$window" || fail "could not send the close request"
    expect_exit 0
    ;;
lost_map)
    # Shown, drawn, and answering: the close button ends it the normal way.
    expect_size 480 640
    await_pixel 0 92 000000
    expect_screen_at 0 0 2
    "$tools/xclose" "$window" || fail "could not send the close request"
    expect_exit 0
    ;;
*)
    fail "unknown case $case_name"
    ;;
esac
