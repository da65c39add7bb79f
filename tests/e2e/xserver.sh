# Shared by the end-to-end tests: a private Xvfb for the test, and clean-up on every way out.
# Source it, then call start_xserver; DISPLAY is set and everything started is stopped on exit.

fail() {
  echo "e2e: $*" >&2
  exit 1
}

require_tools() {
  for tool in "$@"; do
    command -v "$tool" >/dev/null || fail "$tool is missing; tools/install-deps.sh installs it"
  done
}

work=$(mktemp -d -t qxe2e.XXXXXX)
xvfb_pid=""
started_pids=()
cleanup() {
  for pid in "${started_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf -- "$work"
}
trap cleanup EXIT

start_xserver() {
  require_tools Xvfb xdotool xdpyinfo timeout
  # Xvfb left to choose a number itself (-displayfd alone) takes no lock file, so servers that
  # start at the same moment, as the tests do under ctest -j, can end up on one number and one
  # of them unreachable. A number of our own choosing is locked by Xvfb, and a server that finds
  # it taken exits at once, so the next number is tried. -displayfd still says when it is ready.
  local number=$((10 + $$ % 400)) tries
  for tries in $(seq 50); do
    : >"$work/display"
    Xvfb ":$number" -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    for _ in $(seq 100); do
      [[ -s $work/display ]] && break
      kill -0 "$xvfb_pid" 2>/dev/null || break
      sleep 0.1
    done
    [[ -s $work/display ]] && break
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
    number=$((number + 1))
  done
  [[ -n $xvfb_pid ]] || fail "Xvfb did not start on any of 50 display numbers: $(cat "$work/xvfb.log")"
  export DISPLAY=":$(head -n 1 "$work/display")"
  # With several servers starting at once, a program's first connection was seen refused right
  # after the server said it was ready (Qt's "could not connect to display"). So a client must
  # have got through before the test goes on, and -noreset keeps that client's leaving from
  # resetting the server under the test's first program.
  for _ in $(seq 100); do
    xdpyinfo >/dev/null 2>&1 && break
    sleep 0.1
  done
  xdpyinfo >/dev/null 2>&1 || fail "no client could connect to Xvfb on $DISPLAY within 10 s"
  unset QT_QPA_PLATFORM WAYLAND_DISPLAY
}

# openbox on the server started above, stopped on exit with the rest; returns once it manages
# the screen.
start_openbox() {
  require_tools openbox xprop
  openbox --sm-disable --config-file /dev/null >"$work/openbox.log" 2>&1 &
  started_pids+=("$!")
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.1
  done
  fail "openbox did not start: $(cat "$work/openbox.log")"
}

# The visible window whose title matches the pattern, waiting for it up to 20 s.
window_named() {
  timeout 20 xdotool search --sync --onlyvisible --name "$1" | head -n 1
}

# A click through the X server at a pixel of a window.
click_at() {
  timeout 10 xdotool mousemove --window "$1" "$2" "$3" click 1 || fail "xdotool could not click"
}
