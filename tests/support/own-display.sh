#!/bin/sh
# Runs a command on an X display of its own: a fresh Xvfb that picks its own
# display number (-displayfd), so that any number of these may start at once
# without racing for a number, and no test can take another's keyboard focus
# or pointer. It does not reset when its last client leaves (-noreset): a
# test that connects again while the server resets would fail. With
# --resetting first it does, as a plain Xvfb does: for tests of what a
# program meets on such a server. The server goes when the command ends; its
# status is returned.
set -u

reset="-noreset"
if [ "${1:-}" = "--resetting" ]; then
    reset=""
    shift
fi

ready="$(mktemp)"
# shellcheck disable=SC2086
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp $reset 3>"$ready" 2>/dev/null &
server=$!

# The server writes its number once it accepts connections.
tries=0
while [ ! -s "$ready" ]; do
    tries=$((tries + 1))
    if [ "$tries" -gt 1000 ] || ! kill -0 "$server" 2>/dev/null; then
        echo "own-display: Xvfb did not start" >&2
        kill "$server" 2>/dev/null
        rm -f "$ready"
        exit 1
    fi
    sleep 0.01
done

DISPLAY=":$(head -n 1 "$ready")"
export DISPLAY
rm -f "$ready"

"$@"
status=$?

kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
exit "$status"
