#!/usr/bin/env bash
# End to end on a real X server: formrun opens the sample form in a window on a private Xvfb, a
# click is sent through the X server at the OK button's place, and the program must print the
# wait's answer and exit 0.
#
# Usage: sample_ok.sh <formrun> <test module folder>
set -euo pipefail

source "$(dirname -- "${BASH_SOURCE[0]}")/xserver.sh"

(( $# == 2 )) || fail "usage: sample_ok.sh <formrun> <test module folder>"
formrun=$1
modules=$2
[[ -x $formrun ]] || fail "$formrun was not built"
[[ -f $modules/sample.so ]] || fail "$modules/sample.so was not built"
start_xserver

timeout --kill-after=5 60 "$formrun" --display qt --alias "Test=$modules" :Test:sample \
  >"$work/out" 2>&1 </dev/null &
program_pid=$!
started_pids+=("$program_pid")

window=$(window_named '^Sample$') \
  || fail "no window named Sample appeared within 20 s; formrun printed: $(cat "$work/out")"

# The window's client area is the page at 12 twips to the pixel: 4320 x 3600 twips.
geometry=$(xdotool getwindowgeometry "$window")
[[ $geometry == *"Geometry: 360x300"* ]] || fail "the window is not 360x300 pixels: $geometry"

# ok_button lies at page (1080, 3000), 900 x 420 twips; its centre (1530, 3210) is pixel (127, 267).
click_at "$window" 127 267

status=0
wait "$program_pid" || status=$?
output=$(cat "$work/out")
(( status == 0 )) || fail "formrun exited $status; it printed: $output"
[[ $output == *'wait = "OK"'* ]] || fail "formrun did not print wait = \"OK\"; it printed: $output"
echo "e2e: the click on OK reached the form: $output"
