#!/usr/bin/env bash
# Makes the Debian package from the build with cpack, has lintian check it, unpacks it with
# dpkg-deb into a fresh folder, checks that every piece lands where Debian's games layout and
# the desktop want it, then starts the unpacked program by name under a real X server.
# Usage: package_run.sh BUILD_DIR APP_ID DATA_FOLDER_PROBE XCLOSE SOURCE_DIR VERSION
set -euo pipefail

source "$(dirname "$0")/installed.sh"

version=$6

cpack -G DEB -B "$work/package" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1 ||
    fail "cpack failed: $(cat "$work/cpack.log")"
deb=$work/package/korvane_${version}_$(dpkg --print-architecture).deb
[[ -s $deb ]] || fail "no $(basename "$deb"); cpack made: $(ls "$work/package")"
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"

# No error or warning; the rest of what lintian says goes to the log.
lintian_status=0
lintian --fail-on error,warning --display-info --pedantic "$deb" >"$work/lintian.log" 2>&1 ||
    lintian_status=$?
echo "lintian:"
cat "$work/lintian.log"
grep -q '^[EW]: ' "$work/lintian.log" && fail "lintian reports errors or warnings"
((lintian_status == 0)) || fail "lintian exited with $lintian_status"

# The dependencies are the libraries the program links, as dpkg-shlibdeps found them.
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libsdl2-2.0-0; do
    [[ $depends =~ (^|, )$library($|[\ ,]) ]] || fail "Depends lacks $library: $depends"
done
[[ $(dpkg-deb -f "$deb" Section) == games ]] || fail "not in the games section"

root=$work/root
dpkg-deb -x "$deb" "$root"
usr=$root/usr
[[ -x $usr/games/korvane ]] || fail "no program at /usr/games/korvane"
[[ ! -e $usr/bin ]] || fail "the package has a /usr/bin: $(ls "$usr/bin")"
check_data_folder "$usr/games" "$usr/share/games/korvane"
check_desktop_files "$usr" "$usr/games"
gzip -t "$usr/share/man/man6/korvane.6.gz" || fail "no compressed man page"
copyright=$usr/share/doc/korvane/copyright
[[ -f $copyright ]] || fail "no copyright file"
for licence in LICENSE LICENSE-DejaVu-Sans; do
    expect_licence_text "$source_dir/$licence" "$copyright"
done

run_by_name "$usr/games"
echo "packaged, unpacked into $root and ran: ok"
