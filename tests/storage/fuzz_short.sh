#!/usr/bin/env bash
# A short run of scripts/fuzz, as a player would start it, with a save file of the player's
# own in place: the run must find no fault, and leave the save file and everything outside
# its build tree as they were (the home folder, the XDG folders, TMPDIR, /dev/shm).
# Usage: fuzz_short.sh SOURCE_DIR FUZZ_TREE SECONDS
set -euo pipefail

source_dir=$1
tree=$2
seconds=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The player's folders, all at their defaults under HOME, with a save file in the data folder.
export HOME=$work/home
unset XDG_DATA_HOME XDG_CONFIG_HOME XDG_CACHE_HOME XDG_STATE_HOME
mkdir -p -m 700 "$HOME/.local/share/korvane" "$HOME/.config" "$work/runtime" "$work/tmp"
export XDG_RUNTIME_DIR=$work/runtime TMPDIR=$work/tmp
save=$HOME/.local/share/korvane/korvane.dat
head -c 12988 /dev/urandom >"$save"
touch -d '2001-02-03 04:05:06' "$save"
cp -p "$save" "$work/save.before"

# The player's folders, files with their sizes and times (a folder's time changes when
# something comes and goes in it), and korvane's folders in /dev/shm.
snapshot() {
    find "$HOME" "$XDG_RUNTIME_DIR" "$TMPDIR" -type d -printf '%p d\n' -o -printf '%p %y %s %T@\n' | sort
}
shm_folders() {
    find /dev/shm -maxdepth 1 -name 'korvane*' 2>/dev/null | sort
}
snapshot >"$work/before.list"
shm_folders >"$work/shm.before"

# The tree named relative to the sources, as the default build-fuzz is.
relative_tree=$(realpath -m --relative-to="$source_dir" "$tree")
KORVANE_FUZZ_DIR=$relative_tree bash "$source_dir/scripts/fuzz" "$seconds" ||
    fail "the fuzz run failed (exit $?)"

snapshot >"$work/after.list"
diff "$work/before.list" "$work/after.list" >&2 || fail "the run changed something outside its build tree"
cmp -s "$save" "$work/save.before" || fail "the run changed the player's save file"
shm_folders >"$work/shm.after"
new_in_shm=$(comm -13 "$work/shm.before" "$work/shm.after")
[[ -z $new_in_shm ]] || fail "the run left folders in /dev/shm: $new_in_shm"
echo "fuzz run clean; save file and folders untouched"
