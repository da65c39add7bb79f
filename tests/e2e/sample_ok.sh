#!/usr/bin/env bash
# End to end on a real X server: formrun opens the sample form in a window on a private Xvfb, a
# click is sent through the X server at the OK button's place, and the program must print the
# wait's answer and exit 0.
#
# Usage: sample_ok.sh <formrun> <test module folder>
set -euo pipefail

fail() {
  echo "e2e: $*" >&2
  exit 1
}

(( $# == 2 )) || fail "usage: sample_ok.sh <formrun> <test module folder>"
formrun=$1
modules=$2
[[ -x $formrun ]] || fail "$formrun was not built"
[[ -f $modules/sample.so ]] || fail "$modules/sample.so was not built"
for tool in Xvfb xdotool timeout; do
  command -v "$tool" >/dev/null || fail "$tool is missing; tools/install-deps.sh installs it"
done

work=$(mktemp -d -t qxe2e.XXXXXX)
xvfb_pid=""
program_pid=""
cleanup() {
  [[ -n $program_pid ]] && kill "$program_pid" 2>/dev/null || true
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf -- "$work"
}
trap cleanup EXIT

# Xvfb picks a free display number itself and writes it once it accepts connections.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [[ -s $work/display ]] && break
  kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  sleep 0.1
done
[[ -s $work/display ]] || fail "Xvfb gave no display number within 10 s"
export DISPLAY=":$(head -n 1 "$work/display")"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

timeout --kill-after=5 60 "$formrun" --display qt --alias "Test=$modules" :Test:sample \
  >"$work/out" 2>&1 </dev/null &
program_pid=$!

window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Sample$' | head -n 1) \
  || fail "no window named Sample appeared within 20 s; formrun printed: $(cat "$work/out")"

# The window's client area is the page at 12 twips to the pixel: 4320 x 3600 twips.
geometry=$(xdotool getwindowgeometry "$window")
[[ $geometry == *"Geometry: 360x300"* ]] || fail "the window is not 360x300 pixels: $geometry"

# ok_button lies at page (1080, 3000), 900 x 420 twips; its centre (1530, 3210) is pixel (127, 267).
timeout 10 xdotool mousemove --window "$window" 127 267 click 1 || fail "xdotool could not click"

status=0
wait "$program_pid" || status=$?
program_pid=""
output=$(cat "$work/out")
(( status == 0 )) || fail "formrun exited $status; it printed: $output"
[[ $output == *'wait = "OK"'* ]] || fail "formrun did not print wait = \"OK\"; it printed: $output"
echo "e2e: the click on OK reached the form: $output"
