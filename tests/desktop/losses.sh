#!/usr/bin/env bash
# Ways the host can end or upset the real program, none of which may lose the game or a
# save file. Each starts from a save file of an earlier run and looks at the files after.
# Usage: losses.sh CASE KORVANE TOOLS
#   sighup       the terminal the game was started from closes: saved as for the close button
#   display      the X server the game runs on ends: the game is saved before the program ends
#   fifo         a FIFO named korvane.dat: the window shows, the FIFO is set aside, the exit
#                saves a new file
#   two_copies   with a runtime folder no socket can live in, a second start still finds the
#                first through the data folder and ends without touching the save file; the
#                first, on taking the data folder, removes a temporary file a killed save left
#   no_lock      with neither lock to be had, the program says so, does not start and leaves
#                the save file alone
#   raise_flood  a flood of requests to raise the window while the startup demo plays is
#                answered in full, and the program still ends cleanly
set -euo pipefail

case_name=$1
korvane=$2
tools=$3
source "$(dirname "$0")/desktop.sh"

# A save file of an earlier run with every record zero: no game in progress and the startup
# demo off, so the program deals a game as it starts. Dated in the past so a write shows.
mkdir -p "$(dirname "$save_file")"
head -c 12988 /dev/zero >"$save_file"
touch -d '2001-02-03 04:05:06' "$save_file"
cp -p "$save_file" "$work/before.dat"

in_game_word=12016
columns_word=9680

# The save file holds the game this run dealt, in progress.
expect_dealt_game_saved() {
    [[ -f $save_file && $(stat -c %s "$save_file") -eq 12988 ]] || fail "no whole save file"
    [[ $(save_word $in_game_word) == 1 && $(save_word $columns_word) == 11 ]] ||
        fail "the save file does not hold the game in progress (inGame $(save_word $in_game_word))"
}

expect_save_untouched() {
    cmp -s "$save_file" "$work/before.dat" || fail "the save file changed"
    [[ $(stat -c %Y "$save_file") == $(stat -c %Y "$work/before.dat") ]] || fail "the save file was written"
}

korvane_windows() {
    xdotool search --onlyvisible --name '^Korvane$' 2>/dev/null | wc -l
}

# A runtime folder whose path is too long for a socket's address.
use_long_runtime_folder() {
    local long=$work/runtime-$(printf 'x%.0s' {1..120})
    mkdir -m 700 "$long"
    export XDG_RUNTIME_DIR=$long
}

case $case_name in
sighup)
    start_x
    start_korvane
    await_window
    await 10 "a dealt board" board_is_full
    kill -HUP "$(xdotool getwindowpid "$window")"
    expect_exit 0
    expect_dealt_game_saved
    ;;
display)
    start_x
    start_korvane
    await_window
    await 10 "a dealt board" board_is_full
    kill -TERM "$xvfb_pid"
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=
    expect_exit 1
    expect_dealt_game_saved
    grep -q "the display is gone" "$work/stderr" || fail "nothing said on stderr: $(cat "$work/stderr")"
    ;;
fifo)
    rm "$save_file"
    mkfifo "$save_file"
    start_x
    start_korvane
    await_window
    "$tools/xclose" "$window" || fail "could not send the close request"
    expect_exit 0
    [[ -p $save_file.damaged ]] || fail "the FIFO was not set aside"
    [[ -f $save_file && $(stat -c %s "$save_file") -eq 12988 ]] || fail "no new save file"
    grep -q "cannot read $save_file: not a regular file" "$work/stderr" ||
        fail "the FIFO was not reported: $(cat "$work/stderr")"
    grep -q "the save file cannot be read; it is kept as korvane.dat.damaged" "$work/stderr" ||
        fail "setting it aside was not reported: $(cat "$work/stderr")"
    ;;
two_copies)
    use_long_runtime_folder
    leftover=$(dirname "$save_file")/.korvane.dat.Ab3xZ9
    echo "cut short" >"$leftover"
    start_x
    start_korvane
    await_window
    await 10 "a dealt board" board_is_full

    status=0
    timeout 20 "$korvane" 2>"$work/second.stderr" || status=$?
    [[ $status -eq 0 ]] || fail "the second start ended with $status: $(cat "$work/second.stderr")"
    grep -q "another copy is running on" "$work/second.stderr" ||
        fail "the second start said nothing: $(cat "$work/second.stderr")"
    expect_save_untouched
    [[ $(korvane_windows) -eq 1 ]] || fail "$(korvane_windows) windows titled Korvane"
    [[ ! -e $leftover ]] || fail "the leftover temporary file is still there"

    "$tools/xclose" "$window" || fail "could not send the close request"
    expect_exit 0
    expect_dealt_game_saved
    ;;
no_lock)
    use_long_runtime_folder
    mkdir "$(dirname "$save_file")/.korvane.lock"
    start_x
    status=0
    timeout 20 "$korvane" 2>"$work/stderr" || status=$?
    [[ $status -eq 1 ]] || fail "exit code $status, expected 1"
    grep -q "no lock can keep a second copy from writing the same save file" "$work/stderr" ||
        fail "nothing said on stderr: $(cat "$work/stderr")"
    expect_save_untouched
    ;;
raise_flood)
    # A first run: while the startup demo plays, nothing takes events from SDL's queue.
    rm "$save_file"
    start_x
    start_korvane
    await_window
    await 20 "the startup demo's bubbles" board_has_bubbles
    # More requests than SDL's event queue holds, from four later starts at once.
    flooders=()
    for i in 1 2 3 4; do
        "$tools/raise_flood" "$XDG_RUNTIME_DIR/korvane.sock" 25000 >"$work/answered.$i" &
        flooders+=($!)
    done
    wait "${flooders[@]}"
    answered=$(awk '{ sum += $1 } END { print sum }' "$work"/answered.*)
    [[ $answered -eq 100000 ]] || fail "$answered of 100000 requests answered"
    await 60 "the startup demo to end" board_is_empty
    "$tools/xclose" "$window" || fail "could not send the close request"
    expect_exit 0
    [[ $(stat -c %s "$save_file") -eq 12988 ]] || fail "no whole save file"
    ;;
*)
    fail "unknown case $case_name"
    ;;
esac
echo "$case_name: ok"
