#!/usr/bin/env bash
# End to end on a real X server: qxpick shows the one-list dialog in a window on a private Xvfb;
# a double click on an item, sent through the X server, must print exactly that item on standard
# output and exit 0, and the Escape key must leave with status 1 and print nothing. With one of
# its standard descriptors closed, the connection to the X server must not take its place: items
# are never read from it, and the choice is never written into it.
#
# Usage: qxpick_pick.sh <qxpick>
set -euo pipefail

source "$(dirname -- "${BASH_SOURCE[0]}")/xserver.sh"

(( $# == 1 )) || fail "usage: qxpick_pick.sh <qxpick>"
qxpick=$1
[[ -x $qxpick ]] || fail "$qxpick was not built"
start_xserver

# Starts qxpick with a window title of its own; sets program_pid and window.
start_pick() {
  timeout --kill-after=5 60 "$qxpick" one --title "$1" alpha beta gamma >"$work/out" 2>"$work/err" </dev/null &
  program_pid=$!
  started_pids+=("$program_pid")
  window=$(window_named "^$1\$") || fail "no window named $1 appeared within 20 s; qxpick said: $(cat "$work/err")"
}

# The list's rows are 240 twips high from page y 462, at 12 twips to the pixel: the second row's
# centre is pixel y 68; the list's centre across is pixel x 180.
start_pick "Pick by mouse"
timeout 10 xdotool mousemove --window "$window" 180 68 click --repeat 2 --delay 80 1 || fail "xdotool could not click"
status=0
wait "$program_pid" || status=$?
(( status == 0 )) || fail "qxpick exited $status after the double click; it said: $(cat "$work/err")"
printf 'beta\n' | cmp -s - "$work/out" || fail "qxpick printed '$(cat "$work/out")', not 'beta'"

start_pick "Pick by key"
# No window manager runs here to give the window the keyboard, so the test gives it itself.
timeout 10 xdotool windowfocus --sync "$window" key Escape || fail "xdotool could not type"
status=0
wait "$program_pid" || status=$?
(( status == 1 )) || fail "qxpick exited $status after Escape, not 1; it said: $(cat "$work/err")"
[[ ! -s $work/out ]] || fail "qxpick printed '$(cat "$work/out")' after Escape"
# Closed descriptors, each with the status, output and message it must give; the user is a script.
printf 'click Selections.theList 2\nclick ok_button\n' >"$work/second.script"
closed() {
  local want=$1 out=$2 err=$3 redirections=$4
  shift 4
  local status=0
  eval 'timeout --kill-after=5 60 "$qxpick" one --script "$work/second.script" "$@" \
    </dev/null >"$work/out" 2>"$work/err" '"$redirections" || status=$?
  (( status == want )) || fail "qxpick $* $redirections exited $status, not $want; it said: $(cat "$work/err")"
  printf "$out" | cmp -s - "$work/out" || fail "qxpick $* $redirections printed '$(cat "$work/out")'"
  if [[ -z $err ]]; then
    [[ ! -s $work/err ]] || fail "qxpick $* $redirections said '$(cat "$work/err")'"
  else
    grep -qF -- "$err" "$work/err" || fail "qxpick $* $redirections said '$(cat "$work/err")', not '$err'"
  fi
}
closed 2 '' 'qxpick: cannot read standard input: it is closed or not open for reading' '0<&-'
closed 0 'beta\n' '' '0<&-' alpha beta gamma
closed 2 '' 'qxpick: cannot write the choice to standard output' '1>&-' alpha beta gamma
closed 0 'beta\n' '' '2>&-' alpha beta gamma
echo "e2e: qxpick printed the double-clicked item, left on Escape with status 1, and kept its closed descriptors apart from the X connection"
