#!/usr/bin/env bash
# A game played in the real program under a real X server, from a first run to a resumed
# game: the startup demo with its sounds, New Game, a group highlighted and popped with its
# sound, the save file at exit, and a second start that resumes the game at once, with a
# menu and a dialog opened and closed on it. Screenshots land in SHOTS for a person.
# Usage: play.sh KORVANE TOOLS SHOTS
set -euo pipefail

korvane=$1
tools=$2
shots=$3
source "$(dirname "$0")/desktop.sh"
mkdir -p "$shots"

# Sound goes to a file through SDL's disk driver, which writes the file anew each time the
# program opens its audio device (for each cue after a quiet spell).
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$work/audio.raw

# The first part of the status bar, in window pixels.
status_part() {
    "$tools/xshot" "$window" "$1" 0 604 336 34
}

# The info line (score and group points), in window pixels.
info_line() {
    "$tools/xshot" "$window" "$1" 0 58 480 30
}

info_line_differs() {
    info_line "$work/info-now.png"
    ! cmp -s "$work/info-now.png" "$1"
}

sounded() {
    [[ -s $SDL_DISKAUDIOFILE && $(loudest_sample "$SDL_DISKAUDIOFILE") -gt 1000 ]]
}

audio_device_closed() {
    local fd
    for fd in /proc/"$program_pid"/fd/*; do
        [[ $(readlink "$fd") == "$SDL_DISKAUDIOFILE" ]] && return 1
    done
    return 0
}

start_x

# --- A first run: the startup demo plays on the board, with sound, and leaves it empty.
start_korvane
await_window
program_pid=$(xdotool getwindowpid "$window")
await 20 "the startup demo's bubbles" board_has_bubbles
await 30 "the startup demo to end with an empty board" board_is_empty
shoot 1-first-run
status_part "$work/status-first.png"
await 10 "the demo's pops to reach the audio device" sounded

# The demo's sound is done with; from here on a sound file is the pop's alone.
await 10 "the audio device to be closed after the demo" audio_device_closed
rm -f "$SDL_DISKAUDIOFILE"

# --- New Game from the command bar's '!' button deals a full board.
click_device 90 13
await 10 "a dealt board" board_is_full
dealt=$(board)

read -r col row size < <(find_group "$dealt")
[[ -n $col ]] || fail "no group on the dealt board: $dealt"

# The first tap outlines the group: black along the top edge of the tapped cell.
cell_x=$((9 + 20 * col))
cell_y=$((49 + 20 * row))
# (Near the cell's corner, which no bubble's round picture reaches.)
expect_pixel $((2 * cell_x + 4)) $((2 * cell_y)) ffffff
click_device $((cell_x + 10)) $((cell_y + 10))
await_pixel $((2 * cell_x + 4)) $((2 * cell_y)) 000000
expect_pixel $((2 * cell_x + 4)) $((2 * cell_y + 1)) 000000
shoot 2-group-highlighted

# The second tap pops it: the pop sounds, the board settles into another picture, and
# then the score changes in the info line (only after settling, so the board is final).
info_line "$work/info-highlighted.png"
click_device $((cell_x + 10)) $((cell_y + 10))
await 10 "the pop to sound" sounded
await 20 "the score to change" info_line_differs "$work/info-highlighted.png"
popped=$(board)
[[ $popped != "$dealt" ]] || fail "the board did not change after the pop"
shoot 3-popped
status_part "$work/status-popped.png"

# --- The close button ends the run with 0 and the game in the save file.
"$tools/xclose" "$window" || fail "could not send the close request"
expect_exit 0
[[ $(stat -c %s "$save_file") -eq 12988 ]] || fail "the save file is not 12988 bytes"
[[ $(save_word $((12008 + 8))) -eq 1 ]] || fail "the save file has no game in progress"
score=$(save_word $((9680 + 20)))
[[ $score -eq $((size * size - size)) ]] ||
    fail "the score is $score after popping a group of $size, expected $((size * size - size))"
cp "$save_file" "$work/saved.dat"

# --- A second start resumes the game: no demo, the board as it was left, from its
# first picture on; the status bar greets differently from both earlier pictures.
rm -f "$SDL_DISKAUDIOFILE"
start_korvane
await_window
await 10 "the resumed board" board_has_bubbles
first=$(board)
[[ $first == "$popped" ]] || fail "the resumed board's first picture differs from the board left: $first"
xdotool windowfocus --sync "$window"
shoot 4-resumed
status_part "$work/status-resumed.png"
! cmp -s "$work/status-resumed.png" "$work/status-first.png" || fail "the greeting is the first run's"
! cmp -s "$work/status-resumed.png" "$work/status-popped.png" || fail "the status bar still shows the pop"

# The Game menu opens over the info line and the board, and Escape closes it again.
click_device 20 13
await_pixel 170 60 c0c0c0
shoot 5-game-menu
xdotool key Escape
await_pixel 170 60 ffffff
[[ $(board) == "$popped" ]] || fail "the board is not as before after the menu closed"

# The Statistics button opens its dialog (a dark caption over the command bar); Escape
# closes it.
click_device 171 13
await_pixel 200 20 404040
shoot 6-statistics-dialog
xdotool key Escape
await 10 "the dialog to close" eval '[[ $(board) == "$popped" ]]'

"$tools/xclose" "$window" || fail "could not send the close request"
expect_exit 0
# Nothing changed in this run: it saves the very same bytes, and made no sound.
cmp "$save_file" "$work/saved.dat" || fail "the resumed run saved another game"
[[ ! -s $SDL_DISKAUDIOFILE ]] || fail "the resumed run made a sound"
echo "played, popped a group of $size for $score points, resumed: ok"
