# What the desktop test scripts share; sourced, never run. Each script gets, of its own:
# a work folder, an X server, a data folder, a lock folder for the one-copy rule and a
# stand-in for the desktop's document opener, so scripts run side by side never meet.
# The sourcing script sets korvane (the program) and tools (the folder of the X tools).

work=$(mktemp -d)
xvfb_pid=
korvane_pid=
cover_pid=
cleanup() {
    [[ -n $korvane_pid ]] && kill -TERM "$korvane_pid" 2>/dev/null || true
    [[ -n $cover_pid ]] && kill -TERM "$cover_pid" 2>/dev/null || true
    [[ -n $wm_pid ]] && kill -TERM "$wm_pid" 2>/dev/null || true
    [[ -n $xvfb_pid ]] && kill -TERM "$xvfb_pid" 2>/dev/null || true
    [[ -n $xvfb_pid ]] && wait "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    [[ -s $work/stderr ]] && echo "program's stderr: $(cat "$work/stderr")" >&2
    exit 1
}

# The program keeps its save file in the data folder: keep it away from the user's, and
# every other folder of the user's with it.
export XDG_DATA_HOME=$work/data
export HOME=$work
export XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache XDG_STATE_HOME=$work/state
save_file=$XDG_DATA_HOME/korvane/korvane.dat
# One copy runs per user: each script gets a lock of its own.
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime
unset SDL_VIDEODRIVER WAYLAND_DISPLAY
# No sound card is needed, and none should be touched.
export SDL_AUDIODRIVER=dummy
# Help opens with the desktop's opener: this one only writes down what it was asked to open.
mkdir "$work/bin"
opened=$work/opened
# It also writes down the compose table it would read (XCOMPOSEFILE, "unset" when there is
# none), which is the player's: none here.
compose=$work/compose
unset XCOMPOSEFILE
cat >"$work/bin/xdg-open" <<EOF
#!/bin/sh
echo "\$*" >>"$opened"
echo "\${XCOMPOSEFILE-unset}" >>"$compose"
EOF
chmod +x "$work/bin/xdg-open"
export PATH=$work/bin:$PATH

# Starts an X server on a free display number, chosen by the server itself so parallel
# runs do not collide; its screen is 1024 x 768 unless a size is given. Without -noreset the
# server resets whenever its last client leaves (each xdotool or xpixel call here) and turns
# away whoever connects in that moment: the program, or the next tool.
start_x() {
    mkfifo "$work/displayfd"
    Xvfb -displayfd 3 -screen 0 "${1:-1024x768}x24" -nolisten tcp -noreset 3>"$work/displayfd" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    local display
    read -r -t 20 display <"$work/displayfd" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    export DISPLAY=:$display
}

# Starts a window manager on the X server, for what only a window manager does (fullscreen,
# for one); its own settings stay in the work folder.
wm_pid=
start_wm() {
    openbox --sm-disable >"$work/wm.log" 2>&1 &
    wm_pid=$!
    await 10 "the window manager to start" eval 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"'
}

# Starts the program in the background; its stderr goes to $work/stderr.
start_korvane() {
    timeout 60 "$korvane" 2>"$work/stderr" &
    korvane_pid=$!
}

# Waits for the program's window and sets $window to it.
await_window() {
    window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Korvane$' | head -n 1) ||
        fail "no window titled Korvane"
    [[ -n $window ]] || fail "no window titled Korvane"
}

# Waits for the program and checks its exit code.
expect_exit() {
    local status=0
    wait "$korvane_pid" || status=$?
    korvane_pid=
    [[ $status -eq $1 ]] || fail "exit code $status, expected $1"
}

# Runs a command every 50 ms until it succeeds; fails after the seconds given.
# Usage: await SECONDS DESCRIPTION COMMAND...
await() {
    local deadline=$((SECONDS + $1)) what=$2
    shift 2
    until "$@"; do
        ((SECONDS < deadline)) || fail "timed out waiting for $what"
        sleep 0.05
    done
}

pixel_is() {
    [[ $("$tools/xpixel" "$window" "$1" "$2") == "$3" ]]
}

# Waits until the pixel at x, y of the window has the colour.
await_pixel() {
    await 10 "pixel $1,$2 to be $3 (it is $("$tools/xpixel" "$window" "$1" "$2"))" pixel_is "$@"
}

# Checks a pixel that must already be drawn.
expect_pixel() {
    local got
    got=$("$tools/xpixel" "$window" "$1" "$2") || fail "cannot read pixel $1,$2"
    [[ $got == "$3" ]] || fail "pixel $1,$2 is $got, expected $3"
}

# The window at its starting size shows the device screen at scale 2: device point (x, y)
# is window pixel (2x, 2y).
click_device() {
    xdotool mousemove --window "$window" $(($1 * 2 + 1)) $(($2 * 2 + 1)) click 1
}

# The 11 x 11 board as the window shows it: a line per row, a word per cell, alike for
# cells that look alike, "=ffffff" for an empty one (see xgrid).
board() {
    "$tools/xgrid" "$window" 18 98 40 11 11
}

# How many of the board's cells show a bubble (a picture, not one colour) and how many are
# empty (white).
cells_showing() {
    board | tr ' ' '\n' | grep -c "$1" || true
}

board_is_empty() {
    [[ $(cells_showing '^=ffffff$') -eq 121 ]]
}

board_has_bubbles() {
    [[ $(cells_showing '^[0-9a-f]\{8\}$') -gt 0 ]]
}

board_is_full() {
    [[ $(cells_showing '^[0-9a-f]\{8\}$') -eq 121 ]]
}

# On a board as `board` prints it: a pair of alike neighbours whose first cell's top edge is
# the group's border (the top row, or a different bubble above), so the outline is known to
# cross it; and the size of the whole group, by a flood over alike cells. Prints
# "COLUMN ROW SIZE", or nothing when the board has no group.
find_group() {
    echo "$1" | awk '
    { for (i = 1; i <= NF; ++i) cell[i - 1, NR - 1] = $i }
    END {
        for (j = 0; j < 11; ++j) for (i = 0; i < 11; ++i) {
            c = cell[i, j]
            if (cell[i + 1, j] != c && cell[i, j + 1] != c) continue
            if (j > 0 && cell[i, j - 1] == c) continue
            n = 0; top = 0; stack[top++] = i SUBSEP j; seen[i, j] = 1
            while (top > 0) {
                split(stack[--top], p, SUBSEP); ++n
                split("0 0 -1 1", dx, " "); split("-1 1 0 0", dy, " ")
                for (k = 1; k <= 4; ++k) {
                    x = p[1] + dx[k]; y = p[2] + dy[k]
                    if (x < 0 || x > 10 || y < 0 || y > 10 || seen[x, y] || cell[x, y] != c) continue
                    seen[x, y] = 1; stack[top++] = x SUBSEP y
                }
            }
            print i, j, n; exit
        }
    }'
}

# Keeps a picture of the window in the screenshot folder for a person to look at.
shoot() {
    "$tools/xshot" "$window" "$shots/$1.png" || fail "cannot take screenshot $1"
}

# A 32-bit little-endian word of the save file, signed.
save_word() {
    od -An -td4 -j "$1" -N4 "$save_file" | tr -d ' '
}

# The largest absolute value among the 16-bit samples of a raw audio file (0 if none).
loudest_sample() {
    od -An -v -td2 -w2 "$1" | awk '{ v = $1 < 0 ? -$1 : $1; if (v > m) m = v } END { print m + 0 }'
}
