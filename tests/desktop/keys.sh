#!/usr/bin/env bash
# The keyboard in the real program under a real X server: Ctrl+N deals a game, the arrow keys
# show the board cursor and take it to a group, Enter highlights and pops the group, F10
# opens the menu and Escape closes it, Ctrl+Z undoes, the pen hides the cursor, and Ctrl+Q
# ends the program with the game saved. Screenshots land in SHOTS for a person.
# Usage: keys.sh KORVANE TOOLS SHOTS
set -euo pipefail

korvane=$1
tools=$2
shots=$3
source "$(dirname "$0")/desktop.sh"
mkdir -p "$shots"

# The cursor's frame round cell (COLUMN, ROW), at scale 2: beside the cell's left edge a
# white ring, then blue.
cursor_at() {
    local left=$((9 + 20 * $1)) middle=$((49 + 20 * $2 + 10))
    pixel_is $((2 * (left - 1))) $((2 * middle)) ffffff && pixel_is $((2 * (left - 2))) $((2 * middle)) 1060ff
}

start_x
start_korvane
await_window
await 30 "the startup demo to end with an empty board" board_is_empty
xdotool windowfocus --sync "$window"

xdotool key ctrl+n
await 10 "a game dealt by Ctrl+N" board_is_full
dealt=$(board)
read -r col row size < <(find_group "$dealt")
[[ -n $col ]] || fail "no group on the dealt board: $dealt"

# The first arrow shows the cursor on the top-left cell without moving it; the others take
# it to the group.
xdotool key Down
await 10 "the cursor on the top-left cell" cursor_at 0 0
for ((i = 0; i < col; ++i)); do xdotool key Right; done
for ((i = 0; i < row; ++i)); do xdotool key Down; done
await 10 "the cursor on the group's cell $col, $row" cursor_at "$col" "$row"

# Enter highlights the group: black along the top edge of the cell, near its corner, which
# no bubble's round picture reaches. Enter again pops it, and the corner is white again.
cell_x=$((9 + 20 * col))
cell_y=$((49 + 20 * row))
expect_pixel $((2 * cell_x + 4)) $((2 * cell_y)) ffffff
xdotool key Return
await_pixel $((2 * cell_x + 4)) $((2 * cell_y)) 000000
shoot keys-1-cursor-on-group
xdotool key Return
await_pixel $((2 * cell_x + 4)) $((2 * cell_y)) ffffff
cursor_at "$col" "$row" || fail "the cursor left its cell when the group popped"
shoot keys-2-popped

# F10 opens the Game menu over the info line; Escape closes it.
xdotool key F10
await_pixel 170 60 c0c0c0
shoot keys-3-menu
xdotool key Escape
await_pixel 170 60 ffffff

# Ctrl+Z undoes the pop; a click above the board taps nothing and hides the cursor: the
# board is the dealt one again, with no frame round any cell.
xdotool key ctrl+z
click_device 120 47
await 10 "the dealt board again, without the cursor" eval '[[ $(board) == "$dealt" ]]'
! cursor_at "$col" "$row" || fail "the pen did not hide the cursor"

xdotool key ctrl+q
expect_exit 0
[[ $(stat -c %s "$save_file") -eq 12988 ]] || fail "the save file is not 12988 bytes"
[[ $(save_word $((12008 + 8))) -eq 1 ]] || fail "the save file has no game in progress"
echo "dealt with Ctrl+N, popped a group of $size at $col, $row with the keys, undone with Ctrl+Z: ok"
