#!/usr/bin/env bash
# The X server goes away under a running pickdemo: the program ends with the status of a lost
# display (4), not that of a failed check, and says so on standard error only.
#
# Usage: display_lost.sh <pickdemo>
set -euo pipefail

source "$(dirname -- "${BASH_SOURCE[0]}")/xserver.sh"

(( $# == 1 )) || fail "usage: display_lost.sh <pickdemo>"
pickdemo=$1
[[ -x $pickdemo ]] || fail "$pickdemo was not built"
start_xserver

timeout --kill-after=5 60 "$pickdemo" --display qt >"$work/out" 2>"$work/err" </dev/null &
pid=$!
started_pids+=("$pid")
window_named '^Multi-Selection List Example$' >/dev/null \
  || fail "no pickdemo window appeared within 20 s; it said: $(cat "$work/err")"
kill "$xvfb_pid"
status=0
wait "$pid" || status=$?
(( status == 4 )) || fail "pickdemo ended with status $status, not 4; it said: $(cat "$work/err")"
[[ ! -s $work/out ]] || fail "pickdemo wrote on standard output: $(cat "$work/out")"
grep -qx 'pickdemo: lost the connection to the display' "$work/err" \
  || fail "pickdemo did not say that the display was lost: $(cat "$work/err")"
echo "e2e: pickdemo ended with status 4 when its X server went away"
