#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs one test program on an X server of its own (Xvfb on a free display, 1280x1024, 24 bits),
# so programs that show windows and check which one holds the keyboard focus can run side by side
# with other such programs. The server is stopped however the program ends, a CTest time-out
# included.
#   run_on_own_display.sh <program> [arguments...]
set -euo pipefail

folder=$(mktemp -d "${TMPDIR:-/tmp}/zol_display.XXXXXX")
server=""
program=""
stop() {
    if [ -n "$program" ]; then kill "$program" 2>/dev/null || true; fi
    if [ -n "$server" ]; then
        kill "$server" 2>/dev/null || true
        wait "$server" 2>/dev/null || true
    fi
    rm -rf "$folder"
}
trap stop EXIT
trap 'exit 143' TERM
trap 'exit 129' HUP
trap 'exit 130' INT

# The server writes its display number on descriptor 3 once it takes connections; a server that
# fails to start closes the pipe without writing one.
mkfifo "$folder/ready"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$folder/ready" \
    >"$folder/server.log" 2>&1 &
server=$!
display=""
read -r display <"$folder/ready" || true
if [ -z "$display" ]; then
    echo "run_on_own_display.sh: the X server did not start" >&2
    cat "$folder/server.log" >&2
    exit 1
fi

# In the background, so a signal to this script is handled at once rather than after the program.
DISPLAY=":$display" "$@" &
program=$!
status=0
wait "$program" || status=$?
program=""
exit "$status"
