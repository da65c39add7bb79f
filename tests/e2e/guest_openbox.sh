#!/usr/bin/env bash
# The guest tests (tests/qt/guest_test.cpp), each an application with its own QApplication and
# main window, on a private X server under openbox: the dialogs stand over the application's
# window as the window manager places them, and quitting ends the application there too. Each
# test runs in a process of its own, as under ctest.
#
# Usage: guest_openbox.sh <qx_qt_guest_tests>
set -euo pipefail

source "$(dirname -- "${BASH_SOURCE[0]}")/xserver.sh"

(( $# == 1 )) || fail "usage: guest_openbox.sh <qx_qt_guest_tests>"
tests=$1
[[ -x $tests ]] || fail "$tests was not built"
start_xserver
start_openbox

names=$("$tests" --gtest_list_tests | awk '/^[^ ]/ { suite = $1 } /^  / { print suite $1 }')
[[ -n $names ]] || fail "$tests lists no tests"
failed=0
for name in $names; do
  if timeout --kill-after=5 60 "$tests" --gtest_filter="$name" >"$work/out" 2>&1; then
    echo "e2e: under openbox: $name passed"
  else
    echo "e2e: under openbox: $name failed:"
    cat "$work/out"
    failed=1
  fi
done
(( failed == 0 )) || fail "a guest test failed under openbox"
