#!/usr/bin/env bash
# End to end through the accessibility bus, as a screen reader meets the demonstration: on a
# private X server and a private D-Bus session, pickdemo runs with Qt's accessibility switched
# on, a click through the X server opens its two-list dialog, and a client of the AT-SPI bus must
# find in that dialog a list of the 20 offered items and the buttons OK, Cancel, Add, Remove,
# Select All, Swap Lists and Remove All, and its press of Cancel must close the dialog.
#
# Usage: pickdemo_atspi.sh <pickdemo>
# Exits 77 (a skip) only when a D-Bus session cannot be started here at all.
set -euo pipefail

source "$(dirname -- "${BASH_SOURCE[0]}")/xserver.sh"

(( $# == 1 )) || fail "usage: pickdemo_atspi.sh <pickdemo>"
pickdemo=$1
[[ -x $pickdemo ]] || fail "$pickdemo was not built"
require_tools dbus-run-session
# The Debian Python, which holds the bus client's bindings (python3-gi, gir1.2-atspi-2.0).
python=/usr/bin/python3
[[ -x $python ]] && "$python" -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null \
  || fail "$python cannot load the AT-SPI bindings; tools/install-deps.sh installs them"
[[ -x /usr/libexec/at-spi-bus-launcher ]] || fail "at-spi2-core is missing; tools/install-deps.sh installs it"

if ! dbus-run-session -- true 2>"$work/dbus.log"; then
  echo "e2e: SKIPPED: no D-Bus session can start here: $(cat "$work/dbus.log")"
  exit 77
fi
start_xserver

# Inside the session: the accessibility bus starts on demand when Qt asks for it.
cat >"$work/session.sh" <<SESSION
set -euo pipefail
QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
  timeout --kill-after=5 120 "$pickdemo" --display qt >"$work/out" 2>&1 </dev/null &
demo=\$!
trap 'kill \$demo 2>/dev/null || true; wait \$demo 2>/dev/null || true' EXIT
window=\$(timeout 20 xdotool search --sync --onlyvisible --name '^Multi-Selection List Example\$' | head -n 1)
[[ -n \$window ]] || { echo "e2e: no pickdemo window appeared; it printed: \$(cat "$work/out")" >&2; exit 1; }
# #BUTTON4 lies at page (1083, 2892), 3444 x 492 twips: its centre is pixel (233, 261).
timeout 10 xdotool mousemove --window "\$window" 233 261 click 1
timeout 60 "$python" "$(dirname -- "${BASH_SOURCE[0]}")/atspi_tree.py" 40
SESSION
# The session's daemons complain on stderr about limits they cannot raise as root; only a
# failure matters, and it says why on its own.
dbus-run-session -- bash "$work/session.sh" 2>"$work/session.log" \
  || fail "$(grep -v 'fd limit' "$work/session.log")"
