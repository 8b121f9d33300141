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
#   display_mid_pop  the X server ends at several moments of a long pop's settle, in Standard
#                and in Shifter: each time the save file holds the game from before the pop
#                (or after it), its board at rest and every bubble once
#   sigkill_after_pop  the program killed (SIGKILL) once a pop has settled: the next start
#                resumes the game with the pop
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

# A game in progress (demo off) in STYLE (0 Standard, 2 Shifter) whose bottom row is one
# group of eleven, above it no two alike but a pair in the top left corner: popping the row
# brings every column down a row, a bubble at a time (a second or two on the screen), and the
# game goes on after it. Score 0.
write_long_pop_save() {
    perl -e '
        my $style = shift;
        my @w = (0) x (12988 / 4);
        for my $i (0 .. 10) {
            for my $j (0 .. 10) {
                my $kind = $j == 10 ? 0 : 1 + ($i + $j) % 4;
                $kind = 1 if $i == 1 && $j == 0;
                my $at = ($i * 440 + $j * 20) / 4;
                @w[$at .. $at + 4] = ($kind, 9 + 20 * $i, 49 + 20 * $j, 1, 0);
            }
        }
        my $game = 9680 / 4;
        @w[$game .. $game + 4] = (11, 11, $style, 20, 5);
        my $play = 12008 / 4;
        @w[$play, $play + 2, $play + 14] = (1, 1, 100);
        my $preferences = 12132 / 4;
        @w[$preferences .. $preferences + 5] = (0, 0, 1, 0, $style, 1);
        print pack("l<*", @w);
    ' "$1" >"$save_file"
}
long_pop_bubbles=121
long_pop_points=110

# The game the save file holds: "IN-GAME SCORE BUBBLES AT-REST", at rest being "yes" when
# every column is one stack on the bottom row, the empty columns at the left, and (in the
# sliding styles) every row packed to the right.
saved_game() {
    od -An -v -td4 -w4 "$save_file" | awk '
        { w[NR - 1] = $1 }
        END {
            style = w[9680 / 4 + 2]; rest = "yes"; n = 0
            for (i = 0; i < 11; ++i) for (j = 0; j < 11; ++j) {
                o[i, j] = w[(i * 440 + j * 20 + 12) / 4] != 0; n += o[i, j]
            }
            for (i = 0; i < 11; ++i) {
                for (j = 0; j < 10; ++j) if (o[i, j] && !o[i, j + 1]) rest = "no"
                if (!o[i, 10] && full) rest = "no"
                if (o[i, 10]) full = 1
            }
            if (style == 2 || style == 3) for (j = 0; j < 11; ++j) {
                seen = 0
                for (i = 0; i < 11; ++i) { if (seen && !o[i, j]) rest = "no"; if (o[i, j]) seen = 1 }
            }
            print w[12016 / 4], w[9700 / 4], n, rest
        }'
}

# The long pop's group: its first tap outlines it (black along the top of cell 0,10).
select_long_pop_group() {
    await 10 "the board" board_is_full
    click_device 19 259
    await_pixel 22 498 000000
}

# Cell COLUMN, ROW of the board as the window shows it is empty.
cell_empty() {
    [[ $(board | awk -v c="$1" -v r="$2" 'NR == r + 1 { print $(c + 1) }') == "=ffffff" ]]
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
    # Saved as soon as the running copy waits for the player; then left alone.
    await 10 "the dealt game to be saved" eval '[[ $(save_word $in_game_word) == 1 ]]'
    touch -d '2001-02-03 04:05:06' "$save_file"
    cp -p "$save_file" "$work/before.dat"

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
display_mid_pop)
    # Moments of the settle, by what the window shows: the group blanked and column 10 not
    # yet come down; columns 0 to 4 come down; every column come down (in Shifter, the
    # pause before the rows slide).
    for style in 0 2; do
        for moment in "10 10" "4 0" "10 0"; do
            write_long_pop_save $style
            rm -f "$work/displayfd"
            start_x
            start_korvane
            await_window
            select_long_pop_group
            click_device 19 259
            await 10 "cell ${moment/ /,} to show empty" cell_empty $moment
            kill -TERM "$xvfb_pid"
            wait "$xvfb_pid" 2>/dev/null || true
            xvfb_pid=
            expect_exit 1
            read -r in_game score bubbles at_rest < <(saved_game)
            what="style $style, cell ${moment/ /,} empty: in game $in_game, score $score, $bubbles bubbles, at rest: $at_rest"
            [[ $in_game == 1 && $at_rest == yes ]] || fail "$what"
            [[ ($score == 0 && $bubbles == $long_pop_bubbles) ||
               ($score == $long_pop_points && $bubbles == $((long_pop_bubbles - 11))) ]] ||
                fail "the bubbles and the score do not add up: $what"
            echo "$what"
        done
    done
    ;;
sigkill_after_pop)
    write_long_pop_save 0
    start_x
    start_korvane
    await_window
    select_long_pop_group
    click_device 19 259
    # Nothing ends the program the normal way: what is on disk is all there is.
    saved_score() { [[ $(save_word 9700) == "$long_pop_points" ]]; }
    await 20 "the pop to be saved" saved_score
    kill -KILL "$(xdotool getwindowpid "$window")"
    expect_exit 137
    read -r in_game score bubbles at_rest < <(saved_game)
    [[ "$in_game $score $bubbles $at_rest" == "1 $long_pop_points $((long_pop_bubbles - 11)) yes" ]] ||
        fail "the save file holds: in game $in_game, score $score, $bubbles bubbles, at rest: $at_rest"
    # The next start resumes it: the top row empty, the rest of the board full.
    start_korvane
    await_window
    await 10 "the board" eval '[[ $(cells_showing "^[0-9a-f]\{8\}$") -eq 110 ]]'
    for column in 0 5 10; do cell_empty $column 0 || fail "cell $column,0 is not empty"; done
    "$tools/xclose" "$window" || fail "could not send the close request"
    expect_exit 0
    [[ ! -e $save_file.damaged ]] || fail "the save file was set aside"
    ;;
*)
    fail "unknown case $case_name"
    ;;
esac
echo "$case_name: ok"
