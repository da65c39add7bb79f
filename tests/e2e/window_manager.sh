#!/usr/bin/env bash
# Under a real window manager (openbox), read back with xprop what each window asks of it: the
# demonstration keeps its window menu and its minimise and maximise buttons; each dialog asks for
# a title bar and a border only, and is transient for the demonstration's window, above it.
#
# Usage: window_manager.sh <pickdemo>
set -euo pipefail

source "$(dirname -- "${BASH_SOURCE[0]}")/xserver.sh"

(( $# == 1 )) || fail "usage: window_manager.sh <pickdemo>"
pickdemo=$1
[[ -x $pickdemo ]] || fail "$pickdemo was not built"
require_tools xwininfo xev
start_xserver
start_openbox

# The Motif hints' flags and decorations: flag 2 says the decorations are given; decoration bits
# 0x10, 0x20 and 0x40 are the window menu, minimise and maximise.
motif() { xprop -id "$1" _MOTIF_WM_HINTS | sed -n 's/.* = \(.*\)/\1/p' | tr -d ' '; }
decorations() { motif "$1" | cut -d, -f3; }
hint_flags() { motif "$1" | cut -d, -f1; }
hex() { printf '0x%x' "$1"; }

timeout --kill-after=5 120 "$pickdemo" --display qt >"$work/out" 2>&1 </dev/null &
started_pids+=("$!")
demo=$(window_named '^Multi-Selection List Example$') || fail "no pickdemo window appeared; it printed: $(cat "$work/out")"
(( ($(decorations "$demo") & 0x70) == 0x70 )) \
  || fail "the demonstration's window lost its menu or buttons: $(motif "$demo")"

check_dialog() {  # WHAT: the dialog on the screen now
  local dialog
  dialog=$(window_named '^ $') || fail "the $1 did not open"
  (( $(hint_flags "$dialog") & 2 )) || fail "the $1 leaves its decorations to the window manager: $(motif "$dialog")"
  (( ($(decorations "$dialog") & 0x70) == 0 )) || fail "the $1 has a menu, minimise or maximise: $(motif "$dialog")"
  xprop -id "$dialog" WM_TRANSIENT_FOR | grep -q "window id # $(hex "$demo")\$" \
    || fail "the $1 is not transient for the demonstration: $(xprop -id "$dialog" WM_TRANSIENT_FOR)"
  # The stacking list runs from bottom to top.
  local stacking
  stacking=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,/ /g')
  [[ " $stacking " == *" $(hex "$demo") "*" $(hex "$dialog") "* ]] \
    || fail "the $1 is not above the demonstration: $stacking"
  echo "$dialog"
}
gone() {  # WINDOW: wait until it is no longer shown
  for _ in $(seq 100); do
    xdotool search --onlyvisible --name '^ $' 2>/dev/null | grep -qx "$1" || return 0
    sleep 0.1
  done
  fail "a dialog did not close"
}

# within WHY CHECK...: waits up to 10 s for CHECK to hold, or fails with WHY and the window
# state of $window.
within() {
  local why=$1
  shift
  for _ in $(seq 100); do
    "$@" && return 0
    sleep 0.1
  done
  fail "$why: $(xprop -id "$window" WM_STATE | tr '\n' ' ')"
}
# seen EVENT: xev has reported EVENT on the window since the events already seen.
seen() {
  local at
  at=$(tail -n "+$((seen_lines + 1))" "$events" | grep -n -m 1 "^$1 event" | cut -d: -f1)
  [[ -n $at ]] || return 1
  seen_lines=$((seen_lines + at))
}
marked() {
  xprop -id "$window" -f _QX_TEST_MARK 8s -set _QX_TEST_MARK 1
  grep -q '(_QX_TEST_MARK)' "$events"
}
shown_normal() {
  xprop -id "$window" WM_STATE | grep -q 'window state: Normal' && xwininfo -id "$window" | grep -q IsViewable
}
# A press in a window that is not active is let go when another window takes the activation, so
# a click on a window that has just come back waits until it is the active one.
active() { [[ $(xdotool getactivewindow 2>/dev/null) == "$window" ]]; }

# openbox offers a minimise whatever a window asks for: a dialog that it minimised must come
# back, or the modal dialog would be out of reach while its opener waits on it. The window may be
# iconic for a moment only, too short to be caught by looking at it, so the X server's events say
# what happened, in order: openbox unmaps the window as it makes it iconic and maps it again as
# it comes back. Each step must come, in that order, and then the window must read normal and
# viewable.
back_from_minimise() {  # WHAT WINDOW
  window=$2 events="$work/events.$2" seen_lines=0
  xev -id "$window" -event structure -event property >"$events" 2>&1 &
  started_pids+=("$!")
  # xev reports changes only once it watches the window, which a property of the test's own, set
  # until xev reports it, shows.
  within "xev did not watch the $1" marked
  timeout 10 xdotool windowminimize "$window" || fail "xdotool could not minimise the $1"
  within "the $1 was never minimised" seen UnmapNotify
  within "the $1 stayed minimised" seen MapNotify
  within "the $1 came back but is not shown" shown_normal
  within "the $1 came back but is not the active window" active
}

# #BUTTON4 (centre pixel 233, 261) opens the two-list dialog; its Cancel is at pixel (421, 432).
click_at "$demo" 233 261
dialog=$(check_dialog "two-list dialog")
back_from_minimise "two-list dialog" "$dialog"
click_at "$dialog" 421 432
gone "$dialog"
# #BUTTON6 (233, 354) opens the one-list dialog; its Cancel is at pixel (241, 439).
click_at "$demo" 233 354
dialog=$(check_dialog "one-list dialog")
click_at "$dialog" 241 439
gone "$dialog"
echo "e2e: under openbox the dialogs have a title bar only, stand above their opener and come back when minimised"
