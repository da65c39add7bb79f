#!/usr/bin/env bash
# A misspelt event name must be an error where the code is written, not a handler that never
# runs: attach.cpp compiles with every event name and fails with each wrong one.
#
# Usage: check.sh <c++ compiler> <host include folder>
set -uo pipefail

(( $# == 2 )) || { echo "usage: check.sh <c++ compiler> <host include folder>" >&2; exit 1; }
cxx=$1
include=$2
source="$(dirname -- "${BASH_SOURCE[0]}")/attach.cpp"

failures=0
compile() {
  "$cxx" -std=c++20 -fsyntax-only -I"$include" -DEVENT="\"$1\"" "$source" 2>&1
}
for name in open setFocus removeFocus mouseDown mouseUp mouseDouble keyPhysical pushButton scroll; do
  if ! out=$(compile "$name"); then
    printf 'FAIL: on("%s", ...) does not compile:\n%s\n' "$name" "$out"
    failures=$((failures + 1))
  fi
done
for name in pushbuton PushButton mousedown click ""; do
  if out=$(compile "$name"); then
    printf 'FAIL: on("%s", ...) compiles\n' "$name"
    failures=$((failures + 1))
  elif [[ $out != *"not the name of an event"* ]]; then
    printf 'FAIL: on("%s", ...) fails for another reason:\n%s\n' "$name" "$out"
    failures=$((failures + 1))
  fi
done
if (( failures > 0 )); then
  echo "$failures case(s) failed"
  exit 1
fi
echo "all cases passed"
