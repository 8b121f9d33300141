#!/usr/bin/env bash
# One copy per user, on a real X server without a window manager: a second start brings
# the running window to the front and ends at once with 0, touching no save file; a copy
# killed outright leaves no stale lock behind, so the next start comes up as usual.
# Usage: single_copy.sh KORVANE TOOLS
set -euo pipefail

korvane=$1
tools=$2
source "$(dirname "$0")/desktop.sh"

# Which of two top-level windows is stacked higher: prints the one of them that is last
# in the root's children, which are listed bottom first.
upper_of() {
    "$tools/xstack" order | grep -x -e "$1" -e "$2" | tail -n 1
}

# The screen's own pixel (what a person sees) at x, y.
screen_pixel() {
    "$tools/xgrid" root "$1" "$2" 1 1 1
}

is_raised() {
    [[ $(upper_of "$window" "$cover") == "$window" && $(xdotool getwindowfocus) == "$window" ]]
}

# A save file from an earlier run, dated in the past so that any write shows.
mkdir -p "$(dirname "$save_file")"
head -c 12988 /dev/zero >"$save_file"
touch -d '2001-02-03 04:05:06' "$save_file"
cp -p "$save_file" "$work/before.dat"

start_x
start_korvane
await_window
await_pixel 0 92 000000
# The running copy saves the game it dealt as soon as it waits for the player; from then on
# nothing it is not asked to do changes the file.
await 10 "the running copy to save its game" eval '[[ $(save_word 12016) == 1 ]]'
touch -d '2001-02-03 04:05:06' "$save_file"
cp -p "$save_file" "$work/before.dat"

# Another window over the game's, holding the focus.
eval "$(xdotool getwindowgeometry --shell "$window")"
mkfifo "$work/cover"
"$tools/xstack" cover "$X" "$Y" "$WIDTH" "$HEIGHT" >"$work/cover" &
cover_pid=$!
read -r -t 10 cover <"$work/cover" || fail "no covering window"
xdotool windowfocus --sync "$cover"
middle_x=$((X + WIDTH / 2))
middle_y=$((Y + HEIGHT / 2))
[[ $(upper_of "$window" "$cover") == "$cover" ]] || fail "the covering window is not on top"
[[ $(screen_pixel "$middle_x" "$middle_y") == "=800000" ]] || fail "the covering window is not seen"

# The second start: exit code 0, well within its time limit, and the save file untouched.
status=0
timeout 20 "$korvane" 2>"$work/second.stderr" || status=$?
[[ $status -eq 0 ]] || fail "the second start ended with $status, expected 0: $(cat "$work/second.stderr")"
cmp "$save_file" "$work/before.dat" || fail "the second start changed the save file"
[[ $(stat -c %Y "$save_file") == $(stat -c %Y "$work/before.dat") ]] ||
    fail "the second start wrote the save file"

# The first copy's window came to the front and took the focus.
await 10 "the running copy's window to come to the front" is_raised
[[ $(screen_pixel "$middle_x" "$middle_y") != "=800000" ]] || fail "the raised window is not seen"

# Killed outright: no saving, no cleaning up. The kernel drops the lock with the process.
program_pid=$(xdotool getwindowpid "$window")
kill -KILL "$program_pid"
status=0
wait "$korvane_pid" || status=$?
korvane_pid=
[[ $status -eq 137 ]] || fail "the killed copy ended with $status"
old_window=$window
await 10 "the killed copy's window to go" eval '! xdotool search --name "^Korvane\$" | grep -qx "$old_window"'

# So the next start is the one copy again: its own window, and a normal end.
start_korvane
await_window
# The X server may give the new window the killed one's id again: the process tells them apart.
[[ $(xdotool getwindowpid "$window") != "$program_pid" ]] || fail "the killed copy's window is still there"
await_pixel 0 92 000000
"$tools/xclose" "$window" || fail "could not send the close request"
expect_exit 0
[[ $(stat -c %s "$save_file") -eq 12988 ]] || fail "the new copy did not save"
echo "second start raised the first; a start after SIGKILL ran and closed: ok"
