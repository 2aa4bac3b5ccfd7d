#!/usr/bin/env bash
# Runs a test with an X server of its own. Tests that read pixels back from
# their windows or move the pointer cannot share a server with tests running
# beside them: windows overlap and there is one pointer. Xvfb picks a free
# display itself (-displayfd), so parallel runs never race for one, and it
# does not reset between a test's connections (-noreset). Without
# Xvfb the test runs as it is (and skips what needs a display).
set -u

if ! command -v Xvfb >/dev/null 2>&1; then
    exec "$@"
fi

ready="$(mktemp -u)"
mkfifo "$ready"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$ready" 2>/dev/null &
server=$!
trap 'kill "$server" 2>/dev/null; rm -f "$ready"' EXIT

number=""
read -r number <"$ready" || true
rm -f "$ready"

if [ -n "$number" ]; then
    export DISPLAY=":$number"
fi

"$@"
