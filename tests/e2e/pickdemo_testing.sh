#!/usr/bin/env bash
# End to end on a real X server, as a person uses the demonstration: pickdemo opens in a window,
# a click through the X server on its first button opens the two-list dialog, a click on OK
# accepts it, and the field must then show "Testing". The field is read as a person reads it,
# from the screen: its pixels must equal those of a second pickdemo that reached "Testing" under
# a script (which checks the value) and took a picture of itself on the same X server.
#
# Usage: pickdemo_testing.sh <pickdemo>
set -euo pipefail

source "$(dirname -- "${BASH_SOURCE[0]}")/xserver.sh"

(( $# == 1 )) || fail "usage: pickdemo_testing.sh <pickdemo>"
pickdemo=$1
[[ -x $pickdemo ]] || fail "$pickdemo was not built"
require_tools import compare convert
start_xserver

# The field Selection: page (432, 468), 4752 x 2232 twips, so pixels 396 x 186 at (36, 39).
field() { convert "$1" -crop 396x186+36+39 +repage "$2"; }
differing() { compare -metric AE "$1" "$2" null: 2>&1 || true; }

cat >"$work/reference.script" <<SCRIPT
click #BUTTON4
click ok_button
expect Selection.value "Testing"
snap $work/reference.png
SCRIPT
timeout 60 "$pickdemo" --display qt --script "$work/reference.script" >"$work/reference.out" 2>&1 </dev/null \
  || fail "the reference run failed: $(cat "$work/reference.out")"
field "$work/reference.png" "$work/reference-field.png"

timeout --kill-after=5 120 "$pickdemo" --display qt >"$work/out" 2>&1 </dev/null &
started_pids+=("$!")
window=$(window_named '^Multi-Selection List Example$') \
  || fail "no pickdemo window appeared within 20 s; it printed: $(cat "$work/out")"
geometry=$(xdotool getwindowgeometry "$window")
[[ $geometry == *"Geometry: 480x480"* ]] || fail "the window is not 480x480 pixels: $geometry"
import -window "$window" "$work/before.png"
field "$work/before.png" "$work/before-field.png"

# #BUTTON4 lies at page (1083, 2892), 3444 x 492 twips: its centre is pixel (233, 261).
click_at "$window" 233 261
dialog=$(window_named '^ $') || fail "the two-list dialog did not open"
# Its OK button lies at page (3240, 4956), 747 x 465 twips: centre pixel (301, 432).
click_at "$dialog" 301 432

for _ in $(seq 50); do
  import -window "$window" "$work/after.png"
  field "$work/after.png" "$work/after-field.png"
  [[ $(differing "$work/after-field.png" "$work/reference-field.png") == 0 ]] && break
  sleep 0.1
done
left=$(differing "$work/after-field.png" "$work/reference-field.png")
[[ $left == 0 ]] || fail "the field does not show what the reference shows: $left pixels differ"
blank=$(differing "$work/before-field.png" "$work/reference-field.png")
[[ $blank != 0 ]] || fail "the reference field looks blank, so the comparison proves nothing"
echo "e2e: after the clicks through the X server the field shows \"Testing\""
