#!/usr/bin/env bash
# vst2host opens the plug-in's editor on each page, as a host would, and
# writes a screenshot of each into the given folder; the pages must differ.
# The page buttons are clicked through the X server, as a user clicks them.
#
# Arguments: vst2host, the plug-in module, the screenshot folder.
set -euo pipefail

host="$1"
plugin="$2"
folder="$3"
mkdir -p "$folder"

# The plug-in keeps its presets under HOME: a private one.
export HOME="$(mktemp -d)"
trap 'rm -rf "$HOME"' EXIT

# Editor coordinates of the page buttons' centres.
declare -A clicks=( [linked]="" [left]="--click 546,74" [right]="--click 602,74" )

for page in linked left right; do
    # shellcheck disable=SC2086
    "$host" "$plugin" --editor 0.5 ${clicks[$page]} --screenshot "$folder/vst2-editor-page-$page.png" >/dev/null
done

if cmp -s "$folder/vst2-editor-page-linked.png" "$folder/vst2-editor-page-right.png" \
   || cmp -s "$folder/vst2-editor-page-left.png" "$folder/vst2-editor-page-right.png"; then
    echo "editor-screenshots: the pages look the same" >&2
    exit 1
fi

echo "wrote $folder/vst2-editor-page-{linked,left,right}.png"
