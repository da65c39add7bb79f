#!/usr/bin/env bash
# The installed toolkit as its users and a packager find it: qxpick runs from the copy and finds
# the installed modules and display, the manual pages, the shell completion and the licence are in
# place, every file searches for libraries only in folders of its own tree, the CMake package names
# nothing of the machine it was built on, and pkg-config builds a program against the copy.
#
# Usage: installed_programs.sh <copy> <build dir> <source dir> <c++ compiler> <c++ flags> <version>
set -uo pipefail
copy=$1 build=$2 src=$3 cxx=$4 flags=$5 version=$6
prefix=$copy/prefix
work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

printf 'click Selections.theList 2\nclick ok_button\n' >"$work/pick.script"
picked=$("$prefix/bin/qxpick" one --display headless --script "$work/pick.script" alpha beta)
[[ $picked == beta ]] || fail "the installed qxpick picked '$picked'"
[[ $("$prefix/bin/qxpick" --version) == "qxpick (qxtoolkit) $version" ]] || fail "qxpick --version"

for file in share/man/man1/qxpick.1 share/man/man1/pickdemo.1 share/man/man1/formrun.1 \
  share/bash-completion/completions/qxpick share/doc/qxtoolkit/LICENSE share/doc/qxtoolkit/CHANGELOG.md \
  lib/pkgconfig/qxtoolkit.pc; do
  [[ -f $prefix/$file ]] || fail "$file is not installed"
done
for page in qxpick pickdemo formrun; do
  grep -q "qxtoolkit $version" "$prefix/share/man/man1/$page.1" || fail "$page.1 does not give the version $version"
done
soname=$(readelf -dW "$prefix/lib/libqxhost.so" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
[[ $soname == "libqxhost.so.${version%%.*}" ]] || fail "libqxhost.so has the SONAME '$soname'"

bash "$src/tests/tools/runpaths.sh" "$prefix/bin" "$prefix/lib" >"$work/runpaths.log" || {
  fail "the installed files' search paths:"; cat "$work/runpaths.log"
}

# Relocatable: the package's CMake files name no folder of the build and no library by its path.
if grep -rn -e "$build" -e "$(dirname -- "$build")/" -e 'ncurses' -e '/usr/lib' "$prefix/lib/cmake/qxtoolkit"; then
  fail "the CMake package names paths of the machine it was built on"
fi

# pkg-config, with the tree in the place it was moved to.
export PKG_CONFIG_PATH=$prefix/lib/pkgconfig
[[ $(pkg-config --modversion qxtoolkit) == "$version" ]] || fail "pkg-config --modversion qxtoolkit"
printf '#include <iostream>\n#include "qx/program.hpp"\nint main() { std::cout << qx::program::toolkitVersion() << "\\n"; }\n' \
  >"$work/version.cpp"
# shellcheck disable=SC2046,SC2086
if "$cxx" -std=c++20 $flags "$work/version.cpp" -o "$work/version" $(pkg-config --cflags --libs qxtoolkit) \
  -Wl,-rpath,"$(pkg-config --variable=libdir qxtoolkit)" 2>"$work/cxx.log"; then
  [[ $("$work/version") == "$version" ]] || fail "a program built with pkg-config printed $("$work/version")"
else
  fail "a program did not build with pkg-config:"; cat "$work/cxx.log"
fi

((failures == 0)) || exit 1
echo "the installed programs, files and pkg-config file are as a packager expects"
