#!/usr/bin/env bash
# Installs the toolkit into a fresh prefix, builds the example application on its own against it
# with find_package, and runs it under a script: what an application developer does.
# Usage: install_test.sh <build dir> <source dir> <c++ compiler> <c++ flags>
set -euo pipefail
build=$1 src=$2 cxx=$3 flags=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/prefix" > "$work/install.log"
cmake -S "$src/examples/select_items" -B "$work/app" -G Ninja -DCMAKE_PREFIX_PATH="$work/prefix" \
  -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" > "$work/configure.log" \
  || { cat "$work/configure.log"; exit 1; }
cmake --build "$work/app" > "$work/build.log" || { cat "$work/build.log"; exit 1; }

# The installed files search for libraries only in folders of their own tree.
bash "$src/tests/tools/runpaths.sh" "$work/prefix/bin" "$work/prefix/lib" >"$work/runpaths.log" \
  || { cat "$work/runpaths.log"; exit 1; }

# The installed runtime finds the installed modules by itself.
test -f "$work/prefix/lib/qx/modules/QX_UTILS.so"
out=$("$work/app/select_items" --display headless --script "$src/tests/examples/select_items.script")
expected="basket: Bread Dates Milk"
if [[ "$out" != "$expected" ]]; then
  echo "expected '$expected', got '$out'"
  exit 1
fi
echo "installed toolkit: example built with find_package and ran: $out"

# qxpick is installed among the programs and finds the installed modules too.
printf 'click Selections.theList 2\nclick ok_button\n' >"$work/pick.script"
picked=$("$work/prefix/bin/qxpick" one --display headless --script "$work/pick.script" alpha beta)
if [[ "$picked" != beta ]]; then
  echo "installed qxpick: expected 'beta', got '$picked'"
  exit 1
fi
test -f "$work/prefix/share/man/man1/qxpick.1"
echo "installed qxpick picked: $picked"
