#!/usr/bin/env bash
# Installs the page tests' tooling (package.json, package-lock.json: puppeteer-core and pngjs
# from the npm registry) into DIR/node_modules with npm ci, unless what is there was made
# from the same lock file. npm's cache stays in DIR; it runs with a home folder of its own.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
dir=$1
mkdir -p "$dir"
if [[ -d $dir/node_modules ]] && cmp -s "$here/package-lock.json" "$dir/package-lock.json"; then
    exit 0
fi
cp "$here/package.json" "$here/package-lock.json" "$dir/"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
cd "$dir"
# Nothing is run from the packages at install time (puppeteer-core would fetch no browser
# anyway: the tests use Debian's Chromium and Firefox ESR; WebKit needs no package here).
HOME=$home npm ci --ignore-scripts --no-audit --no-fund --no-update-notifier --cache "$dir/.npm-cache"
