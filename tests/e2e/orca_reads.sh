#!/usr/bin/env bash
# End to end with a real screen reader: Orca, Debian's own, reads pickdemo on a private X server,
# in a D-Bus session of its own, with a private home and settings (its speech goes to its debug
# file, from which the test reads what it says). pickdemo starts before the screen reader is
# switched on; once the AT-SPI bus says one runs, the forms are in keyboard mode, and the keys of
# orca_speech.py reach the two-list dialog, move items and accept it, while Orca must say the
# true current item after each of them, and each move. No process may report a signal that
# libatspi refused ("invalid signature").
#
# Orca is started beside any other Orca of the same user (orca_alongside.py), never with
# --replace, which would end them.
#
# Usage: orca_reads.sh <pickdemo>
# Exits 77 (a skip) only when a D-Bus session cannot be started here at all.
set -euo pipefail

source "$(dirname -- "${BASH_SOURCE[0]}")/xserver.sh"
here=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")" && pwd -P)

(( $# == 1 )) || fail "usage: orca_reads.sh <pickdemo>"
pickdemo=$1
[[ -x $pickdemo ]] || fail "$pickdemo was not built"
require_tools dbus-run-session
# The Debian Python, which holds Orca and the bus client's bindings (python3-gi).
python=/usr/bin/python3
[[ -x /usr/bin/orca ]] || fail "Orca is missing; tools/install-deps.sh installs it"
"$python" -c 'import gi; gi.require_version("Atspi", "2.0"); import pyatspi' 2>/dev/null \
  || fail "$python cannot load the AT-SPI bindings; tools/install-deps.sh installs them"
[[ -x /usr/libexec/at-spi-bus-launcher ]] || fail "at-spi2-core is missing; tools/install-deps.sh installs it"

if ! dbus-run-session -- true 2>"$work/dbus.log"; then
  echo "e2e: SKIPPED: no D-Bus session can start here: $(cat "$work/dbus.log")"
  exit 77
fi
start_xserver

# Orca's settings: no speech server (what it would speak is written to the debug file all the
# same), no braille, no sound, no echo of the keys typed, the desktop layout, whose Orca modifier
# is Insert.
home=$work/home
mkdir -p "$home/.config" "$home/.local/share/orca" "$home/.cache" "$work/run"
chmod 700 "$work/run"
cat >"$home/.local/share/orca/user-settings.conf" <<'SETTINGS'
{"general": {"speechServerFactory": "", "speechFactoryModules": [], "enableSpeech": true,
             "enableBraille": false, "enableSound": false, "enableKeyEcho": false,
             "enableEchoByWord": false, "enableEchoByCharacter": false, "keyboardLayout": 1,
             "orcaModifierKeys": ["Insert", "KP_Insert"],
             "startingProfile": ["Default", "default"], "activeProfile": ["Default", "default"]},
 "profiles": {"default": {"profile": ["Default", "default"]}},
 "pronunciations": {}, "keybindings": {}}
SETTINGS

cat >"$work/session.sh" <<SESSION
set -euo pipefail
export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share"
export XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$work/run"
# The bus's settings in memory: nothing of the user's desktop is read or written.
export GSETTINGS_BACKEND=memory
unset QX_KEYBOARD
pids=()
trap 'for p in "\${pids[@]}"; do kill "\$p" 2>/dev/null || true; done; wait 2>/dev/null || true' EXIT
# Qt's bridge on from the start, as it would be for a reader that was running already; the
# forms' keyboard mode waits for the bus to say that a screen reader runs.
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 timeout --kill-after=5 150 "$pickdemo" --display qt >"$work/demo.out" 2>&1 </dev/null &
pids+=(\$!)
window=\$(timeout 20 xdotool search --sync --onlyvisible --name '^Multi-Selection List Example\$' | head -n 1)
[[ -n \$window ]] || { echo "e2e: no pickdemo window appeared; it printed: \$(cat "$work/demo.out")" >&2; exit 1; }
# The desktop's screen reader switch.
"$python" -c 'from gi.repository import Gio, GLib
bus = Gio.bus_get_sync(Gio.BusType.SESSION)
bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
              GLib.Variant("(ssv)", ("org.a11y.Status", "ScreenReaderEnabled", GLib.Variant("b", True))),
              None, Gio.DBusCallFlags.NONE, 5000, None)'
timeout --kill-after=5 150 "$python" "$here/orca_alongside.py" "$work/orca.log" >"$work/orca.out" 2>&1 </dev/null &
pids+=(\$!)
for _ in \$(seq 100); do [[ -s "$work/orca.log" ]] && break; sleep 0.1; done
timeout 240 "$python" "$here/orca_speech.py" "$work/orca.log" "\$window"
SESSION
status=0
dbus-run-session -- bash "$work/session.sh" >"$work/speech.log" 2>"$work/session.log" || status=$?
cat "$work/speech.log"
# Every process of the session: libatspi's refusals go to the standard error of the reader.
if grep -h "invalid signature" "$work"/*.out "$work/orca.log" "$work/session.log" 2>/dev/null; then
  fail "a process reported signals that libatspi refused (above)"
fi
(( status == 0 )) || fail "$(grep -v 'fd limit' "$work/session.log")
pickdemo printed: $(cat "$work/demo.out")"
echo "e2e: Orca said the true current item after every key, and each move"
