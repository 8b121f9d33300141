#!/usr/bin/env bash
# Installs the build into a fresh prefix, checks that every piece lands where the desktop and
# the program look for it, then starts the installed program by name under a real X server
# and closes it with the window's close button.
# Usage: install_run.sh BUILD_DIR APP_ID DATA_FOLDER_PROBE XCLOSE
set -euo pipefail

build=$1
app_id=$2
probe=$3
xclose=$4

# The work folder, cleanup, fail, start_x and a private data and lock folder come from here.
source "$(dirname "$0")/../desktop/desktop.sh"

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
    fail "cmake --install failed: $(cat "$work/install.log")"

[[ -x $prefix/bin/korvane ]] || fail "no program at bin/korvane"

# The data folder is wherever the program's own lookup says, and holds what the build made.
data=$("$probe" "$prefix/bin")
[[ -d $data ]] || fail "the program would look for its data in $data, which is missing"
[[ $(realpath "$data") == "$(realpath "$prefix/share/korvane")" ]] ||
    fail "the program looks for its data in $data, not in share/korvane"
diff -r "$build/data" "$data" >"$work/diff" || fail "installed data differs from the build's: $(cat "$work/diff")"
stray=$(find "$data" -mindepth 1 ! -name '*.wav' ! -name '*.htm')
[[ -z $stray ]] || fail "the data folder holds more than sounds and help: $stray"
for name in kvrn_pop.wav kvrn_woopop.wav kvrn_end.wav kvrn_highscore.wav kvrn_undo.wav korvane.htm; do
    [[ -s $data/$name ]] || fail "no $name in the data folder"
done

# The menu entry, its icon in both sizes, the description and the man page.
desktop=$prefix/share/applications/$app_id.desktop
[[ -f $desktop ]] || fail "no desktop entry"
desktop-file-validate "$desktop" || fail "the installed desktop entry is invalid"
exec_name=$(sed -n 's/^Exec=//p' "$desktop")
[[ -x $prefix/bin/$exec_name ]] || fail "Exec=$exec_name is not an installed program"
icon=$(sed -n 's/^Icon=//p' "$desktop")
for size in 16x16 32x32; do
    [[ -s $prefix/share/icons/hicolor/$size/apps/$icon.png ]] || fail "no $size icon named $icon"
done
metainfo=$prefix/share/metainfo/$app_id.metainfo.xml
[[ -f $metainfo ]] || fail "no metainfo"
appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" ||
    fail "the installed metainfo is invalid: $(cat "$work/appstream.log")"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
    fail "the metainfo does not launch $app_id.desktop"
[[ -s $prefix/share/man/man6/korvane.6 ]] || fail "no man page"

# A first start of the installed program, as the menu entry starts it: by name, from PATH.
export PATH=$prefix/bin:$PATH
# Any sound goes to a file, never to a sound card.
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$work/audio.raw

start_x

(cd "$work" && exec timeout 60 "$exec_name" 2>"$work/stderr") &
korvane_pid=$!

window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Korvane$' | head -n 1) ||
    fail "no window titled Korvane"
[[ -n $window ]] || fail "no window titled Korvane"
wm_class=$(sed -n 's/^StartupWMClass=//p' "$desktop")
xdotool search --class "^$wm_class\$" | grep -qx "$window" ||
    fail "the window's class is not StartupWMClass=$wm_class"

"$xclose" "$window" || fail "could not send the close request"
status=0
wait "$korvane_pid" || status=$?
korvane_pid=
[[ $status -eq 0 ]] || fail "exit code $status, expected 0; stderr: $(cat "$work/stderr")"
# SDL's disk driver announces itself; anything else on stderr is a complaint.
grep -v "^CRITICAL: *\(You are using the SDL disk i/o audio driver\|Writing to file\)" "$work/stderr" \
    >"$work/complaints" || true
[[ ! -s $work/complaints ]] || fail "the program complained: $(cat "$work/complaints")"

# A first run plays the startup demo, whose pops sound from the installed data folder: the
# audio that reached the device is not all silence (silence is zero samples).
[[ -s $work/audio.raw ]] || fail "no sound reached the audio device"
[[ $(tr -d '\000' <"$work/audio.raw" | wc -c) -gt 0 ]] ||
    fail "only silence reached the audio device: the sound files were not found"
# The game kept its state in the fresh data folder.
[[ $(stat -c %s "$XDG_DATA_HOME/korvane/korvane.dat") -eq 12988 ]] ||
    fail "no save file of 12988 bytes in \$XDG_DATA_HOME/korvane"
echo "installed into $prefix and ran: ok"
