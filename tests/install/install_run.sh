#!/usr/bin/env bash
# Installs the build into a fresh prefix, checks that every piece lands where the desktop and
# the program look for it, then starts the installed program by name under a real X server
# and closes it with the window's close button.
# Usage: install_run.sh BUILD_DIR APP_ID DATA_FOLDER_PROBE XCLOSE SOURCE_DIR
set -euo pipefail

source "$(dirname "$0")/installed.sh"

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
    fail "cmake --install failed: $(cat "$work/install.log")"

[[ -x $prefix/bin/korvane ]] || fail "no program at bin/korvane"
check_data_folder "$prefix/bin" "$prefix/share/korvane"
check_desktop_files "$prefix" "$prefix/bin"
[[ -s $prefix/share/man/man6/korvane.6 ]] || fail "no man page"
for licence in LICENSE LICENSE-DejaVu-Sans; do
    cmp "$source_dir/$licence" "$prefix/share/doc/korvane/$licence" || fail "$licence is not installed as it is"
done
# The Debian package's layout stays out of a plain install.
[[ ! -e $prefix/games && ! -e $prefix/share/games ]] || fail "the Debian package's layout was installed too"

run_by_name "$prefix/bin"
echo "installed into $prefix and ran: ok"
