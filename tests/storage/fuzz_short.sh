#!/usr/bin/env bash
# A short run of scripts/fuzz, as a player would start it, with a save file of the player's
# own in place: the run must find no fault, and leave the save file and everything outside
# its build tree as they were (the home folder, the XDG folders, TMPDIR, /dev/shm).
# Usage: fuzz_short.sh SOURCE_DIR FUZZ_TREE TARGET SECONDS
set -euo pipefail

source_dir=$1
tree=$2
target=$3
seconds=$4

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
# something comes and goes in it).
snapshot() {
    find "$HOME" "$XDG_RUNTIME_DIR" "$TMPDIR" -type d -printf '%p d\n' -o -printf '%p %y %s %T@\n' | sort
}
snapshot >"$work/before.list"

# The tree named relative to the sources, as the default build-fuzz is.
relative_tree=$(realpath -m --relative-to="$source_dir" "$tree")
run_fuzz() {
    KORVANE_FUZZ_DIR=$relative_tree bash "$source_dir/scripts/fuzz" "$target" "$seconds"
}

# What the run leaves in /dev/shm. Where it can be had (root), the run gets a /dev/shm of its
# own, which must be empty afterwards whatever else runs on the machine; elsewhere korvane's
# folders there are compared before and after.
shm_folders() {
    find /dev/shm -mindepth 1 -maxdepth 1 -name "${1:-*}" 2>/dev/null | sort
}
if [[ $(id -u) -eq 0 ]] && unshare --mount --propagation private true 2>/dev/null; then
    export -f run_fuzz shm_folders
    export relative_tree source_dir target seconds
    unshare --mount --propagation private bash -c '
        mount -t tmpfs -o mode=1777 fuzz-shm /dev/shm || exit 90
        run_fuzz || exit
        left=$(shm_folders)
        [[ -z $left ]] || { echo "left in /dev/shm: $left" >&2; exit 91; }' ||
        fail "the fuzz run failed or left something in /dev/shm (exit $?)"
else
    shm_folders 'korvane*' >"$work/shm.before"
    run_fuzz || fail "the fuzz run failed (exit $?)"
    shm_folders 'korvane*' >"$work/shm.after"
    new_in_shm=$(comm -13 "$work/shm.before" "$work/shm.after")
    [[ -z $new_in_shm ]] || fail "the run left folders in /dev/shm: $new_in_shm"
fi

snapshot >"$work/after.list"
diff "$work/before.list" "$work/after.list" >&2 || fail "the run changed something outside its build tree"
cmp -s "$save" "$work/save.before" || fail "the run changed the player's save file"
echo "fuzz run clean; save file and folders untouched"
