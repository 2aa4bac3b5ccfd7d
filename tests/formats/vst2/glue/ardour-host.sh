#!/usr/bin/env bash
# The plug-in in a real host nobody here wrote: Ardour 7 from Debian, in a
# private HOME. First Ardour's VST2 scanner loads it and reports what it
# learned; then a headless Ardour session (dummy audio backend) puts it on a
# stereo track, checks its parameters, rolls the transport through it, sets a
# parameter and closes the session.
#
# Arguments: the plug-in module, then the product's name, the maker's name and
# the plug-in's four-character code, as the identity record gives them.
set -euo pipefail

plugin="$1"
product="$2"
maker="$3"
code="$4"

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

cat > "$home/.config/ardour7/config" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<Ardour>
  <Config>
    <Option name="use-lxvst" value="1"/>
    <Option name="plugin-path-lxvst" value="$home/plugins"/>
  </Config>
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
                'n_midi_inputs="0"' 'is_instrument="0"' 'can_process_replace="1"' "id=\"$unique_id\""; do
    grep -qF -- "$expected" <<<"$scan" || fail "the scanner did not report $expected"
done


cat > "$home/session.lua" <<LUA
AudioEngine:set_backend ("None (Dummy)", "", "")
local s = create_session ("$home/session", "session", 48000)
assert (s, "no session")
local plugin = ARDOUR.LuaAPI.new_plugin (s, "$product", ARDOUR.PluginType.LXVST, "")
assert (not plugin:isnil (), "Ardour could not instantiate the plug-in")
local track = s:new_audio_track (2, 2, nil, 1, "T", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true):front ()
track:add_processor_by_index (plugin, 0, nil, true)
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
