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
  require_tools Xvfb xdotool timeout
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
}

# The visible window whose title matches the pattern, waiting for it up to 20 s.
window_named() {
  timeout 20 xdotool search --sync --onlyvisible --name "$1" | head -n 1
}

# A click through the X server at a pixel of a window.
click_at() {
  timeout 10 xdotool mousemove --window "$1" "$2" "$3" click 1 || fail "xdotool could not click"
}
