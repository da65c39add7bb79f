#!/usr/bin/env bash
# Each display is a plug-in, loaded only when a program chooses it: qxpick on the headless display
# and on the terminal display, each caught while it runs, maps no Qt or X library, only its own
# display's plug-in. (The Qt display's own tests run qxpick and the other programs with --display qt.)
# Nor does any file of the toolkit that it maps set C++'s standard streams up: with GCC 12's
# library, each file that includes <iostream> does so as it is loaded, with every facet of their
# locale, which brings hundreds of KB of the C++ library's code into memory (docs/performance.md).
#
# Usage: display_plugins.sh <qxpick> <qx_in_pty>
set -uo pipefail
qxpick=$1 in_pty=$2
source "$(dirname -- "${BASH_SOURCE[0]}")/check.sh"
# The toolkit's files are those of the tree that holds qxpick.
root=$(cd -- "$(dirname -- "$qxpick")/.." && pwd -P)

# wait_for_mapping PID PATTERN: waits up to 20 s until the process maps a file matching PATTERN.
wait_for_mapping() {
  for _ in $(seq 200); do
    grep -qE -- "$2" "/proc/$1/maps" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

# held PID DISPLAY: the process maps DISPLAY's plug-in and nothing of Qt, X or another display.
held() {
  local pid=$1 display=$2
  if ! wait_for_mapping "$pid" "/qx/displays/$display\\.so"; then
    failures=$((failures + 1))
    echo "FAIL: qxpick --display $display never mapped its plug-in"
    return
  fi
  local wrong
  wrong=$(grep -oE -- '/[^ ]*(libQt|libX|libxcb|qx/displays/)[^ ]*' "/proc/$pid/maps" | grep -v "/qx/displays/$display\\.so" | sort -u)
  if [[ -n $wrong ]]; then
    failures=$((failures + 1))
    printf 'FAIL: qxpick --display %s maps:\n%s\n' "$display" "$wrong"
  fi
  local file streams=
  while IFS= read -r file; do
    nm -D --undefined-only -- "$file" | grep -F _ZNSt8ios_base4InitC1Ev >/dev/null && streams+="  $file"$'\n'
  done < <(awk -v root="$root/" 'index($6, root) == 1 { print $6 }' "/proc/$pid/maps" | sort -u)
  if [[ -n $streams ]]; then
    failures=$((failures + 1))
    printf 'FAIL: qxpick --display %s maps files that set up the standard streams of <iostream>:\n%s' \
      "$display" "$streams"
  fi
}

# Headless: the display is set up before qxpick reads its items, so it is caught waiting for them.
printf 'click Selections.theList 2\nclick ok_button\n' >"$work/pick.script"
mkfifo "$work/items"
"$qxpick" one --display headless --script "$work/pick.script" <"$work/items" >"$work/picked" 2>"$work/stderr" &
pid=$!
exec 3>"$work/items"
held "$pid" headless
printf 'alpha\nbeta\n' >&3
exec 3>&-
wait "$pid"
status=$?
[[ $status == 0 && $(cat "$work/picked") == beta ]] || {
  failures=$((failures + 1))
  echo "FAIL: qxpick --display headless ended with $status, printing '$(cat "$work/picked")': $(cat "$work/stderr")"
}

# Terminal: caught with its dialog on a pseudo-terminal, waiting for a key, then stopped.
"$in_pty" 80x24 "$qxpick" one --display terminal alpha beta >/dev/null 2>"$work/stderr" &
pty=$!
child=
for _ in $(seq 200); do
  for stat in /proc/[0-9]*/stat; do
    read -r p _ _ parent _ <"$stat" 2>/dev/null && [[ $parent == "$pty" ]] && child=$p
  done
  [[ -n $child ]] && break
  sleep 0.1
done
if [[ -z $child ]]; then
  failures=$((failures + 1))
  echo "FAIL: qxpick --display terminal did not start: $(cat "$work/stderr")"
else
  if wait_for_mapping "$child" '/solopick\.so'; then
    held "$child" terminal
  else
    failures=$((failures + 1))
    echo "FAIL: qxpick --display terminal never opened its dialog: $(cat "$work/stderr")"
  fi
  kill "$child"
fi
wait "$pty"

finish
