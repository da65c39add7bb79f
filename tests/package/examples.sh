#!/usr/bin/env bash
# What an application's developer does with the installed toolkit: builds the examples on their own
# against it with find_package, select_items with the toolkit's dialogs, ticket_desk with a form
# module of its own (qx_add_module) and, where the toolkit has its Qt display, shop_window, a Qt
# application of its own with the toolkit as a guest, and runs them under scripts. ticket_desk
# asks only for the headless component and is built with Qt's CMake packages hidden: it
# configures, and links no Qt or X library; a project that asks for the qt component is refused
# the same way.
#
# Usage: examples.sh <copy> <source dir> <c++ compiler> <c++ flags>
set -uo pipefail
copy=$1 src=$2 cxx=$3 flags=$4
prefix=$copy/prefix
work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# build NAME SOURCE [CMAKE ARGS...]: configures and builds SOURCE in $work/NAME; false if it fails.
build() {
  local name=$1 source=$2
  shift 2
  cmake -S "$source" -B "$work/$name" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_CXX_COMPILER="$cxx" \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" -DCMAKE_MODULE_LINKER_FLAGS="$flags" "$@" \
    >"$work/$name.log" 2>&1 && cmake --build "$work/$name" >>"$work/$name.log" 2>&1
}

if build select_items "$src/examples/select_items"; then
  out=$("$work/select_items/select_items" --display headless --script "$src/tests/examples/select_items.script")
  [[ $out == "basket: Bread Dates Milk" ]] || fail "select_items printed '$out'"
else
  fail "select_items did not build against the installed toolkit:"; cat "$work/select_items.log"
fi

if build ticket_desk "$src/examples/ticket_desk" -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON; then
  app=$work/ticket_desk/ticket_desk
  out=$("$app" --display headless --script "$src/tests/examples/ticket_desk.script" 2>&1)
  [[ $out == $'msgInfo "Ticket Desk" "Pick a show first."\nbooked: Tosca' ]] || fail "ticket_desk printed '$out'"
  [[ $("$app" --version) == "ticket_desk 0.3.0 (qxtoolkit "*")" ]] || fail "ticket_desk --version: $("$app" --version)"
  # Nothing of Qt or X among the libraries it needs, directly or through the toolkit's.
  if ldd "$app" | grep -E 'libQt|libX|libxcb'; then fail "ticket_desk links Qt or X libraries"; fi
else
  fail "ticket_desk did not build against the installed toolkit with Qt hidden:"; cat "$work/ticket_desk.log"
fi

if [[ -f $prefix/include/qx/qt.hpp ]]; then
  if build shop_window "$src/examples/shop_window"; then
    bash "$src/tests/examples/run_shop_window.sh" "$work/shop_window/shop_window" "$src" || fail "shop_window"
  else
    fail "shop_window did not build against the installed toolkit:"; cat "$work/shop_window.log"
  fi
fi

# The hiding holds: the qt component needs Qt's CMake packages.
mkdir "$work/wants_qt"
printf 'cmake_minimum_required(VERSION 3.25)\nproject(wants_qt LANGUAGES CXX)\nfind_package(qxtoolkit REQUIRED COMPONENTS qt)\n' \
  >"$work/wants_qt/CMakeLists.txt"
if build wants_qt_build "$work/wants_qt" -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON; then
  fail "a project asking for the qt component configured with Qt hidden"
fi

((failures == 0)) || exit 1
echo "the examples built against the installed toolkit and ran"
