#!/usr/bin/env bash
# The plug-in in a real host nobody here wrote: Ardour 7 from Debian, in a
# private HOME. First Ardour's VST2 scanner loads it and reports what it
# learned; then a headless Ardour session (dummy audio backend) puts it on a
# stereo track, checks its parameters, rolls the transport through it, sets a
# parameter and closes the session. Last Ardour's GUI opens a session saved
# with the plug-in's window open: Ardour reopens it, with the plug-in's own
# editor inside, and quits again when asked from the keyboard. Ardour's
# toolkit ends the program on any X error, so a clean quit shows that the
# editor caused none, also while Ardour tore its windows down.
#
# Arguments: the plug-in module, then the product's name, the maker's name and
# the plug-in's four-character code, as the identity record gives them; the
# display probe and the folder for the screenshot. The GUI part needs the X
# display that DISPLAY names.
set -euo pipefail

plugin="$1"
product="$2"
maker="$3"
code="$4"
probe="$5"
screenshots="$6"

# The code as the host shows it: a big-endian 32-bit integer in decimal.
char_value() { printf '%d' "'$1"; }
unique_id=$(( ($(char_value "${code:0:1}") << 24) | ($(char_value "${code:1:1}") << 16)
              | ($(char_value "${code:2:1}") << 8) | $(char_value "${code:3:1}") ))
ardour_lib=/usr/lib/ardour7
scanner="$ardour_lib/ardour-vst-scanner"

home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/plugins" "$home/.config/ardour7"
cp "$plugin" "$home/plugins/"
export HOME="$home"

fail() {
    echo "ardour-host: $1" >&2
    exit 1
}

# Linux VST2 plug-ins from the private folder; for the GUI a user who has
# been here before, with the dummy audio engine started at once on the
# device the sessions are made with.
touch "$home/.config/ardour7/.a7"
cat > "$home/.config/ardour7/config" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<Ardour>
  <Config>
    <Option name="use-lxvst" value="1"/>
    <Option name="plugin-path-lxvst" value="$home/plugins"/>
    <Option name="try-autostart-engine" value="1"/>
    <Option name="hide-dummy-backend" value="0"/>
  </Config>
  <Extra>
    <AudioMIDISetup>
      <EngineStates>
        <State backend="None (Dummy)" driver="Normal Speed" device="Silence" input-device="Silence" output-device="Silence"
               sample-rate="48000" buffer-size="1024" n-periods="2" input-latency="0" output-latency="0" lm-input=""
               lm-output="" use-buffered-io="0" midi-option="" lru="1" active="1">
          <MIDIDevices/>
        </State>
      </EngineStates>
    </AudioMIDISetup>
  </Extra>
</Ardour>
XML

# Ardour notes new plug-in files when a session starts and takes their
# details from the scanner's cache: a first session registers the file, the
# scanner fills the cache, a second session finds the plug-in.
cat > "$home/discover.lua" <<LUA
AudioEngine:set_backend ("None (Dummy)", "", "")
create_session ("$home/discovery", "discovery", 48000)
close_session ()
LUA
timeout 300 ardour7-lua "$home/discover.lua" >/dev/null 2>&1 || true

scan="$(LD_LIBRARY_PATH=$ardour_lib timeout 120 "$scanner" -f -v "$home/plugins/$(basename "$plugin")" 2>&1)" \
    || fail "the scanner failed: $scan"
echo "$scan"

for expected in "name=\"$product\"" "creator=\"$maker\"" 'category="Effect"' 'n_inputs="2"' 'n_outputs="2"' \
                'n_midi_inputs="0"' 'is_instrument="0"' 'can_process_replace="1"' 'has_editor="1"' "id=\"$unique_id\""; do
    grep -qF -- "$expected" <<<"$scan" || fail "the scanner did not report $expected"
done

# The start of a headless session script: a new session (argument: its
# name) with the plug-in on a stereo track "T".
session_with_plugin() {
    cat <<LUA
AudioEngine:set_backend ("None (Dummy)", "", "")
local s = create_session ("$home/$1", "$1", 48000)
assert (s, "no session")
local plugin = ARDOUR.LuaAPI.new_plugin (s, "$product", ARDOUR.PluginType.LXVST, "")
assert (not plugin:isnil (), "Ardour could not instantiate the plug-in")
local track = s:new_audio_track (2, 2, nil, 1, "T", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true):front ()
track:add_processor_by_index (plugin, 0, nil, true)
LUA
}

session_with_plugin session > "$home/session.lua"
cat >> "$home/session.lua" <<LUA
local insert = plugin:to_insert ()
local p = insert:plugin (0)
print ("RESULT maker", p:maker ())
print ("RESULT parameters", p:parameter_count ())
print ("RESULT inputs", insert:natural_input_streams ():n_audio ())
print ("RESULT outputs", insert:natural_output_streams ():n_audio ())
print ("RESULT first", p:parameter_label (0))
print ("RESULT last", p:parameter_label (18))
s:request_roll (ARDOUR.TransportRequestSource.TRS_UI)
ARDOUR.LuaAPI.usleep (300000)
assert (ARDOUR.LuaAPI.set_plugin_insert_param (insert, 4, 0.7), "could not set a parameter")
ARDOUR.LuaAPI.usleep (200000)
print ("RESULT rolled", s:transport_sample () > 0)
print ("RESULT feedback", string.format ("%.3f", ARDOUR.LuaAPI.get_plugin_insert_param (insert, 4, true)))
close_session ()
print ("RESULT closed")
LUA

session="$(timeout 300 ardour7-lua "$home/session.lua" 2>&1)" || true
echo "$session"

for expected in "RESULT maker $maker" "RESULT parameters 19" "RESULT inputs 2" "RESULT outputs 2" \
                "RESULT first Rate L" "RESULT last Bypass" "RESULT rolled true" "RESULT feedback 0.700" "RESULT closed"; do
    grep -qF -- "$expected" <<<"$session" || fail "the session did not show: $expected"
done

#------------------------------------------------------------------------------
# The editor in Ardour's plug-in window.

session_with_plugin gui > "$home/gui-session.lua"
cat >> "$home/gui-session.lua" <<LUA
s:save_state ("", false, false, false, false, false)
close_session ()
print ("RESULT saved")
LUA
saved="$(timeout 300 ardour7-lua "$home/gui-session.lua" 2>&1)" || true
grep -qF "RESULT saved" <<<"$saved" || fail "could not save a session with the plug-in: $saved"

# The session records the plug-in's window as open: Ardour names it after
# the track's and the plug-in's ids.
session_file="$home/gui/gui.ardour"
route_id="$(sed -n 's/.*<Route [^>]*id="\([0-9]*\)" name="T".*/\1/p' "$session_file" | head -n 1)"
processor_id="$(sed -n 's/.*<Processor id="\([0-9]*\)" name="'"$product"'"[^>]*type="lxvst".*/\1/p' "$session_file" | head -n 1)"
[ -n "$route_id" ] && [ -n "$processor_id" ] || fail "no track or plug-in in the saved session"
sed -i 's|</Session>|  <Extra>\n    <UI>\n      <Window name="P-'"$route_id-$processor_id"'" visible="1" x-off="0" y-off="0" x-size="720" y-size="420"/>\n    </UI>\n  </Extra>\n</Session>|' \
    "$session_file"


log="$home/ardour-gui.log"
ardour --no-announcements --no-splash "$home/gui" >"$log" 2>&1 &
ardour_pid=$!

gui_fail() {
    kill "$ardour_pid" 2>/dev/null || true
    echo "--- Ardour's output:" >&2
    tail -n 40 "$log" >&2
    fail "$1"
}

editor_shown=0
for _ in $(seq 1 120); do
    if [ "$("$probe" count 700 340)" -ge 1 ]; then
        editor_shown=1
        break
    fi
    kill -0 "$ardour_pid" 2>/dev/null || gui_fail "Ardour ended before it showed the editor"
    sleep 1
done
[ "$editor_shown" = 1 ] || gui_fail "Ardour showed no 700 x 340 editor in two minutes"

sleep 2
"$probe" screenshot "$screenshots/ardour-plugin-window.png" || gui_fail "no screenshot"
echo "wrote $screenshots/ardour-plugin-window.png"

# Quit from the keyboard: Ardour closes the plug-in's window (the editor
# first, then its own windows) and ends.
"$probe" key ctrl+q
for _ in $(seq 1 60); do
    kill -0 "$ardour_pid" 2>/dev/null || break
    sleep 1
done
kill -0 "$ardour_pid" 2>/dev/null && gui_fail "Ardour did not quit"

status=0
wait "$ardour_pid" || status=$?
if grep -qiE "X Window System error|BadWindow|BadDrawable|BadAtom|BadMatch" "$log"; then
    gui_fail "an X error reached Ardour"
fi
[ "$status" = 0 ] || gui_fail "Ardour ended with status $status"
echo "RESULT Ardour showed the editor and quit cleanly"
