#!/usr/bin/env bash
# The dialogs on Wayland: private westons on their headless back end, and the programs on Qt's
# Wayland platform. Both dialogs run by script, through the demonstration's four launchers (each
# dialog transient for the demonstration's window) and through qxpick (on its own); each run must
# end with the status its script expects, its standard output complete and nothing on standard
# error. Several sessions run at once, each on a weston of its own and all their programs on one
# processor, so that the programs' threads wait for it as on a loaded machine, where Qt's Wayland
# client can hang as a program ends (tools/program/src/qt_frontend.cpp says why); a run that does
# not end is a failure like any other. Then the Qt display's test that a maximised window and a
# minimised dialog come back, on the same compositor.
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

# How many sessions at once, and how long one run may take before it counts as one that does not
# end: far longer than a run takes here, a few seconds, or a quarter of a minute in the sanitizer
# build. The programs of every session share one processor, the first this test may use, so that
# their threads wait for it on any machine, however many processors it has and whatever else runs
# there.
sessions=8
limit=90
processor=$(awk '/^Cpus_allowed_list:/ { split($2, first, /[-,]/); print first[1] }' /proc/self/status)

# Each compositor's socket and everything else of its session live in a runtime folder of the
# test's own, so that it meets no other session on the machine, a desktop's included.
work=$(mktemp -d -t qxweston.XXXXXX)
chmod 700 "$work"
cleanup() {
  local pidfile
  for pidfile in "$work"/*/weston.pid; do
    [[ -e $pidfile ]] && kill "$(cat "$pidfile")" 2>/dev/null || true
  done
  wait 2>/dev/null || true
  rm -rf -- "$work"
}
trap cleanup EXIT

unset DISPLAY
export WAYLAND_DISPLAY=qxtest-wayland QT_QPA_PLATFORM=wayland
# In a sanitizer build: what Qt's Wayland plugins keep until exit is allocated from the plugins,
# which Qt unloads before LeakSanitizer looks, and the fast unwinder stops in their frames; the
# full unwinder reaches the Qt libraries that the suppressions name.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}fast_unwind_on_malloc=0"

# start_weston DIR: a weston whose runtime folder is DIR, for the programs run after it in the
# same shell.
start_weston() {
  local dir=$1 pid
  mkdir -m 700 "$dir"
  export XDG_RUNTIME_DIR=$dir
  weston --backend=headless-backend.so --socket="$WAYLAND_DISPLAY" --idle-time=0 >"$dir/weston.log" 2>&1 &
  pid=$!
  echo "$pid" >"$dir/weston.pid"
  for _ in $(seq 100); do
    [[ -S $dir/$WAYLAND_DISPLAY ]] && return 0
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  fail "weston did not start: $(cat "$dir/weston.log")"
}

# run NAME EXPECTED-STATUS EXPECTED-OUTPUT COMMAND...: the command's standard output must be the
# expected output, its standard error empty, its status the expected one.
run() {
  local name=$1 want=$2 expected=$3 status=0
  shift 3
  timeout --kill-after=5 "$limit" taskset -c "$processor" "$@" >"$XDG_RUNTIME_DIR/out" 2>"$XDG_RUNTIME_DIR/err" </dev/null || status=$?
  (( status == 124 || status == 137 )) && fail "$name did not end within $limit seconds; it printed: $(cat "$XDG_RUNTIME_DIR/out")"
  [[ -s $XDG_RUNTIME_DIR/err ]] && fail "$name printed on standard error (status $status): $(cat "$XDG_RUNTIME_DIR/err")"
  (( status == want )) || fail "$name exited $status, not $want; it printed: $(cat "$XDG_RUNTIME_DIR/out")"
  [[ "$(cat "$XDG_RUNTIME_DIR/out")" == "$expected" ]] || fail "$name printed '$(cat "$XDG_RUNTIME_DIR/out")', not '$expected'"
  return 0
}

printf '%s\n' 'click Available.theList 2' 'click Add_Button' 'click ok_button' >"$work/many.script"
printf '%s\n' 'click Selections.theList 3' 'click ok_button' >"$work/one.script"
printf '%s\n' 'click cancel_button' >"$work/cancel.script"

# One session: a weston of its own, and every program run on it in turn; the first run that fails
# ends the session. The demonstration's scripts are those whose transcripts the headless display prints: all
# but the last line, which is the exit status.
session() {
  start_weston "$work/$1"
  trap 'kill "$(cat "$XDG_RUNTIME_DIR/weston.pid")" 2>/dev/null; wait' EXIT
  local demo transcript
  for demo in two_list_demos one_list_demos; do
    transcript="$src/tests/demo/headless/$demo.out"
    run "pickdemo, $demo" "$(tail -n 1 "$transcript" | sed 's/^exit //')" "$(sed '$d' "$transcript")" \
      "$pickdemo" --display qt --script "$src/tests/demo/headless/$demo.script"
  done
  run "qxpick many" 0 "beta" "$qxpick" many --display qt --script "$work/many.script" alpha beta gamma
  run "qxpick one" 0 "gamma" "$qxpick" one --display qt --script "$work/one.script" alpha beta gamma
  run "qxpick one, cancelled" 1 "" "$qxpick" one --display qt --script "$work/cancel.script" alpha beta
}

pids=()
for n in $(seq "$sessions"); do
  (session "$n") 2>"$work/session$n.err" &
  pids+=($!)
done
failed=0
for n in $(seq "$sessions"); do
  if ! wait "${pids[n - 1]}"; then
    failed=$((failed + 1))
    echo "e2e: on weston, session $n: $(sed 's/^e2e: //' "$work/session$n.err")" >&2
  fi
done
(( failed == 0 )) || fail "$failed of $sessions sessions on weston failed"
echo "e2e: on weston: both dialogs by script, in $sessions sessions at once"

start_weston "$work/loops"
status=0
timeout --kill-after=5 120 "$qttests" --gtest_filter='LoopsTest.AMaximisedWindowOrAMinimisedDialogComesBack' \
  >"$work/loops/out" 2>&1 </dev/null || status=$?
(( status == 0 )) || fail "a dialog did not come back on weston: $(cat "$work/loops/out")"
echo "e2e: on weston: a maximised window and a minimised dialog come back"
