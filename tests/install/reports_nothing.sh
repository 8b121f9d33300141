#!/usr/bin/env bash
# Runs a validator and fails unless it succeeds and reports nothing: no error, warning, hint
# or pedantic note. appstreamcli's own line saying so is the one output allowed.
# Usage: reports_nothing.sh COMMAND...
set -euo pipefail
status=0
output=$("$@" 2>&1) || status=$?
report=$(grep -vx '✔ Validation was successful.' <<<"$output" || true)
if ((status != 0)) || [[ -n $report ]]; then
    printf '%s\n' "$output"
    echo "FAIL: $* exited with $status and reported the lines above" >&2
    exit 1
fi
