#!/usr/bin/env bash
# The accessibility benchmarks of `make bench`: qxbench --accessibility in real windows on a
# private Xvfb, in a D-Bus session of its own with the accessibility bus, while a listener
# (reader_listener.py) takes every event, as a screen reader would. Each action is timed with
# accessibility on and off in the same run, and the goals compare the two.
#
# Usage: accessibility.sh <qxbench> <json file> [BENCHMARK-OPTION...]
set -euo pipefail

source "$(dirname -- "${BASH_SOURCE[0]}")/../tests/e2e/xserver.sh"
here=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")" && pwd -P)

(( $# >= 2 )) || fail "usage: accessibility.sh <qxbench> <json file> [BENCHMARK-OPTION...]"
qxbench=$1
json=$2
shift 2
[[ -x $qxbench ]] || fail "$qxbench was not built"
require_tools dbus-run-session
python=/usr/bin/python3
"$python" -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null \
  || fail "$python cannot load the AT-SPI bindings; tools/install-deps.sh installs them"
start_xserver
mkdir -p "$work/run"
chmod 700 "$work/run"

cat >"$work/session.sh" <<SESSION
set -euo pipefail
export XDG_RUNTIME_DIR="$work/run" GSETTINGS_BACKEND=memory
unset QX_KEYBOARD
"$python" -u "$here/reader_listener.py" >"$work/listener.out" 2>&1 &
listener=\$!
trap 'kill \$listener 2>/dev/null || true; wait 2>/dev/null || true' EXIT
for _ in \$(seq 100); do grep -q listening "$work/listener.out" && break; sleep 0.1; done
grep -q listening "$work/listener.out" || { echo "bench: the listener did not start: \$(cat "$work/listener.out")" >&2; exit 1; }
# Qt's bridge on from the start, whether or not the bus says a screen reader runs, so that the
# dialogs keep the key behaviour of their designs, as in the other benchmarks.
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$qxbench" --accessibility --benchmark_out="$json" --benchmark_out_format=json $*
SESSION
dbus-run-session -- bash "$work/session.sh" 2>"$work/session.log" \
  || fail "$(grep -v 'fd limit' "$work/session.log")"
