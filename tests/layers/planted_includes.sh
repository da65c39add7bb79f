#!/usr/bin/env bash
# The layer check finds what points the wrong way, however it is written: each line below is
# planted on its own in a copy of the sources (never in the tree itself), and the check must fail
# and name the file. The copy without any of them must pass, so that every failure comes from
# its plant.
#
# Usage: planted_includes.sh <source root>
set -uo pipefail

(( $# == 1 )) || { echo "usage: planted_includes.sh <source root>" >&2; exit 1; }
src=$(cd -- "$1" && pwd -P) || exit 1
check="$src/tests/layers/include_graph.sh"

work=$(mktemp -d -t qxlayers.XXXXXX)
trap 'rm -rf -- "$work"' EXIT
tree="$work/tree"
mkdir -- "$tree"
cp -R -- "$src/host" "$src/dialogs" "$src/library" "$src/demo" "$src/tools" "$src/examples" "$tree/"

# FILE|LINE: what each plant breaks is in the comment above it.
plants=(
  # The runtime on a display's own header, through a relative path.
  'host/src/form.cpp|#include "../qt/src/internal.hpp"'
  # The runtime on the script layer.
  'host/src/runtime.cpp|#include "qx/script/stop.hpp"'
  # X outside the Qt display, in the script layer and in the terminal display.
  'host/script/src/user.cpp|#include <xcb/xcb.h>'
  'host/terminal/src/display.cpp|#include <X11/Xlib.h>'
  # curses outside the terminal display.
  'host/headless/src/headless.cpp|#include <term.h>'
  # A display on another display, and on program start-up's own header.
  'host/qt/src/display.cpp|#include "qx/terminal.hpp"'
  'host/terminal/src/tty.cpp|#include "../../../tools/program/src/frontend.hpp"'
  # The library on program start-up.
  'library/src/launchers.cpp|#include "qx/program.hpp"'
  # A dialog on a display, and one dialog on the other.
  'dialogs/duopick/handlers.cpp|#include "qx/qt.hpp"'
  'dialogs/solopick/handlers.cpp|#include "duopick/design.hpp"'
  # Programs on a display, on the runtime's own header, on Qt.
  'demo/handlers.cpp|#include "qx/terminal.hpp"'
  'tools/qxpick/main.cpp|#include "../../host/src/node.hpp"'
  'tools/formrun/main.cpp|#include <QWidget>'
  'examples/select_items/main.cpp|#include "qx/headless.hpp"'
  # An include that names no file, which nothing could check.
  'host/stamp/main.cpp|#include "nowhere.hpp"'
  # A new folder that no layer holds.
  'tools/newtool/main.cpp|#include <vector>'
)

failures=0
if ! out=$(bash "$check" "$tree" 2>&1); then
  echo "FAIL: the copy without plants does not pass:"$'\n'"$out"
  exit 1
fi
for plant in "${plants[@]}"; do
  file=${plant%%|*} line=${plant#*|}
  keep=""
  if [[ -f $tree/$file ]]; then
    keep="$work/kept"
    cp -- "$tree/$file" "$keep"
  else
    mkdir -p -- "$(dirname -- "$tree/$file")"
  fi
  printf '%s\n' "$line" >>"$tree/$file"
  if out=$(bash "$check" "$tree" 2>&1); then
    echo "FAIL: '$line' in $file passes the layer check"
    failures=$((failures + 1))
  elif ! grep -qF -- "FAIL: $file" <<<"$out"; then
    echo "FAIL: the check fails on '$line' in $file without naming it:"$'\n'"$out"
    failures=$((failures + 1))
  fi
  if [[ -n $keep ]]; then cp -- "$keep" "$tree/$file"; else rm -- "$tree/$file"; fi
done

if (( failures > 0 )); then
  echo "$failures plant(s) not found"
  exit 1
fi
echo "every one of ${#plants[@]} plants fails the layer check"
