#!/usr/bin/env bash
# The dialogs on Wayland: a private weston on its headless back end, and the programs on Qt's
# Wayland platform. Both dialogs run by script, through the demonstration's four launchers (each
# dialog transient for the demonstration's window) and through qxpick (on its own); each run must
# end with the status its script expects and print nothing on standard error. Then the Qt
# display's test that a maximised window and a minimised dialog come back, on the same compositor.
#
# Usage: weston.sh <pickdemo> <qxpick> <qx_qt_tests> <source dir>
set -euo pipefail

fail() {
  echo "e2e: $*" >&2
  exit 1
}

(( $# == 4 )) || fail "usage: weston.sh <pickdemo> <qxpick> <qx_qt_tests> <source dir>"
pickdemo=$1 qxpick=$2 qttests=$3 src=$4
command -v weston >/dev/null || fail "weston is missing; tools/install-deps.sh installs it"

# The compositor's socket and everything else of the session live in a runtime folder of the
# test's own, so that it meets no other session on the machine, a desktop's included.
work=$(mktemp -d -t qxweston.XXXXXX)
chmod 700 "$work"
weston_pid=""
cleanup() {
  [[ -n $weston_pid ]] && kill "$weston_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf -- "$work"
}
trap cleanup EXIT

export XDG_RUNTIME_DIR=$work
export WAYLAND_DISPLAY=qxtest-wayland
unset DISPLAY
weston --backend=headless-backend.so --socket="$WAYLAND_DISPLAY" --idle-time=0 >"$work/weston.log" 2>&1 &
weston_pid=$!
for _ in $(seq 100); do
  [[ -S $work/$WAYLAND_DISPLAY ]] && break
  kill -0 "$weston_pid" 2>/dev/null || break
  sleep 0.1
done
[[ -S $work/$WAYLAND_DISPLAY ]] || fail "weston did not start: $(cat "$work/weston.log")"
export QT_QPA_PLATFORM=wayland
# In a sanitizer build: what Qt's Wayland plugins keep until exit is allocated from the plugins,
# which Qt unloads before LeakSanitizer looks, and the fast unwinder stops in their frames; the
# full unwinder reaches the Qt libraries that the suppressions name.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}fast_unwind_on_malloc=0"

# run NAME EXPECTED-STATUS EXPECTED-OUTPUT COMMAND...: the command's standard output must be the
# expected output, its standard error empty, its status the expected one.
run() {
  local name=$1 want=$2 expected=$3 status=0
  shift 3
  timeout --kill-after=5 120 "$@" >"$work/out" 2>"$work/err" </dev/null || status=$?
  [[ -s $work/err ]] && fail "$name printed on standard error (status $status): $(cat "$work/err")"
  (( status == want )) || fail "$name exited $status, not $want; it printed: $(cat "$work/out")"
  [[ "$(cat "$work/out")" == "$expected" ]] || fail "$name printed '$(cat "$work/out")', not '$expected'"
  echo "e2e: on weston: $name"
}

# The demonstration's scripts, whose transcripts the headless display prints: all but the last
# line, which is the exit status.
for demo in two_list_demos one_list_demos; do
  transcript="$src/tests/demo/headless/$demo.out"
  run "pickdemo, $demo" "$(tail -n 1 "$transcript" | sed 's/^exit //')" "$(sed '$d' "$transcript")" \
    "$pickdemo" --display qt --script "$src/tests/demo/headless/$demo.script"
done

printf '%s\n' 'click Available.theList 2' 'click Add_Button' 'click ok_button' >"$work/many.script"
run "qxpick many" 0 "beta" "$qxpick" many --display qt --script "$work/many.script" alpha beta gamma
printf '%s\n' 'click Selections.theList 3' 'click ok_button' >"$work/one.script"
run "qxpick one" 0 "gamma" "$qxpick" one --display qt --script "$work/one.script" alpha beta gamma
printf '%s\n' 'click cancel_button' >"$work/cancel.script"
run "qxpick one, cancelled" 1 "" "$qxpick" one --display qt --script "$work/cancel.script" alpha beta

status=0
timeout --kill-after=5 120 "$qttests" --gtest_filter='LoopsTest.AMaximisedWindowOrAMinimisedDialogComesBack' \
  >"$work/out" 2>&1 </dev/null || status=$?
(( status == 0 )) || fail "a dialog did not come back on weston: $(cat "$work/out")"
echo "e2e: on weston: a maximised window and a minimised dialog come back"
