# What the install and package tests share; sourced, never run. Checks an installed tree
# (a prefix, or an unpacked package's usr/) and starts the program in it as the menu entry
# would. Takes the sourcing script's first arguments:
#   BUILD_DIR APP_ID DATA_FOLDER_PROBE XCLOSE SOURCE_DIR
build=$1
app_id=$2
probe=$3
xclose=$4
source_dir=$5

# The work folder, cleanup, fail, start_x and private data, config and lock folders.
source "$(dirname "${BASH_SOURCE[0]}")/../desktop/desktop.sh"
export XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache

# The data folder is wherever the program's own lookup says, and holds what the build made.
# Usage: check_data_folder PROGRAM_DIR DATA_DIR
check_data_folder() {
    local data
    data=$("$probe" "$1")
    [[ -d $data ]] || fail "the program in $1 would look for its data in $data, which is missing"
    [[ $(realpath "$data") == "$(realpath "$2")" ]] ||
        fail "the program in $1 looks for its data in $data, not in $2"
    diff -r "$build/data" "$data" >"$work/diff" || fail "installed data differs from the build's: $(cat "$work/diff")"
    local stray
    stray=$(find "$data" -mindepth 1 ! -name '*.wav' ! -name '*.htm')
    [[ -z $stray ]] || fail "the data folder holds more than sounds and help: $stray"
    local name
    for name in kvrn_pop.wav kvrn_woopop.wav kvrn_end.wav kvrn_highscore.wav kvrn_undo.wav korvane.htm; do
        [[ -s $data/$name ]] || fail "no $name in the data folder"
    done
}

# The menu entry, its program and its icon in every size, and the software-centre description,
# all passing their validators.
# Usage: check_desktop_files PREFIX PROGRAM_DIR
check_desktop_files() {
    local prefix=$1 program_dir=$2
    desktop=$prefix/share/applications/$app_id.desktop
    [[ -f $desktop ]] || fail "no desktop entry"
    reports_nothing desktop-file-validate "$desktop"
    exec_name=$(sed -n 's/^Exec=//p' "$desktop")
    [[ -x $program_dir/$exec_name ]] || fail "Exec=$exec_name is not a program in $program_dir"
    local icon size
    icon=$(sed -n 's/^Icon=//p' "$desktop")
    for size in 16 32 64 128 256; do
        [[ -s $prefix/share/icons/hicolor/${size}x$size/apps/$icon.png ]] || fail "no $size-px icon named $icon"
    done
    local metainfo=$prefix/share/metainfo/$app_id.metainfo.xml
    [[ -f $metainfo ]] || fail "no metainfo"
    reports_nothing appstreamcli validate --pedantic --no-net "$metainfo"
    grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
        fail "the metainfo does not launch $app_id.desktop"
}

# The audio that reached the device is not all silence (silence is zero samples).
sound_heard() {
    [[ -s $work/audio.raw && $(tr -d '\000' <"$work/audio.raw" | wc -c) -gt 0 ]]
}

reports_nothing() {
    bash "$(dirname "${BASH_SOURCE[0]}")/reports_nothing.sh" "$@" || fail "$1 reported on an installed file"
}

# Each paragraph of a licence file from its permission notice on is in the text given.
# Usage: expect_licence_text LICENCE_FILE TEXT_FILE
expect_licence_text() {
    local line
    while IFS= read -r line; do
        [[ -z $line ]] && continue
        grep -qF -- "$line" "$2" || fail "$2 lacks this line of $(basename "$1"): $line"
    done < <(sed -n '/^Permission is hereby granted/,$p' "$1")
}

# A first start of the installed program, as the menu entry starts it: by name, from PATH,
# under a real X server; closed with the window's close button. The first run plays the
# startup demo, whose pops must sound from the installed data folder, and leaves the save file.
# Usage: run_by_name PROGRAM_DIR (after check_desktop_files)
run_by_name() {
    export PATH=$1:$PATH
    # Any sound goes to a file, never to a sound card.
    export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$work/audio.raw

    start_x

    (cd "$work" && exec timeout 60 "$exec_name" 2>"$work/stderr") &
    korvane_pid=$!

    await_window
    local wm_class
    wm_class=$(sed -n 's/^StartupWMClass=//p' "$desktop")
    xdotool search --class "^$wm_class\$" | grep -qx "$window" ||
        fail "the window's class is not StartupWMClass=$wm_class"

    # Closed only once the demo has been heard: on a busy machine the first pop may come
    # well after the window shows.
    await 30 "a sound from the startup demo (silence: the sound files were not found)" sound_heard
    "$xclose" "$window" || fail "could not send the close request"
    local status=0
    wait "$korvane_pid" || status=$?
    korvane_pid=
    [[ $status -eq 0 ]] || fail "exit code $status, expected 0"
    # SDL's disk driver announces itself; anything else on stderr is a complaint.
    grep -v "^CRITICAL: *\(You are using the SDL disk i/o audio driver\|Writing to file\)" "$work/stderr" \
        >"$work/complaints" || true
    [[ ! -s $work/complaints ]] || fail "the program complained: $(cat "$work/complaints")"

    # The game kept its state in the fresh data folder.
    [[ $(stat -c %s "$save_file") -eq 12988 ]] || fail "no save file of 12988 bytes in \$XDG_DATA_HOME/korvane"
}
