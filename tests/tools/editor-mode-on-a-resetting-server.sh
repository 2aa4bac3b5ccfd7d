#!/usr/bin/env bash
# A host tool's editor mode on an X server that resets when its last client
# leaves, as a plain Xvfb does: the editor opens, reopens and closes with no
# X error and exit status 0. Whatever the plug-in's own connections leave in
# the server before the framework connects is gone after such a reset.
#
# Arguments: the host tool, the plug-in module.
set -euo pipefail

host="$1"
plugin="$2"

# The plug-in keeps its presets under HOME: a private one.
export HOME="$(mktemp -d)"
trap 'rm -rf "$HOME"' EXIT

status=0
output="$("$(dirname "$0")/../support/own-display.sh" --resetting "$host" "$plugin" --editor 0.3 --reopen 2 2>&1)" || status=$?
echo "$output"

if [ "$status" -ne 0 ] || grep -q "X error" <<<"$output"; then
    echo "editor-mode-on-a-resetting-server: $(basename "$host") exited $status or raised X errors" >&2
    exit 1
fi
