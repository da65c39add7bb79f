#!/usr/bin/env bash
# Installs the toolkit as a distribution's packaging does, into <copy>: cmake --install --strip,
# then what Debian's dh_strip does to every shared object and program (the debugging information
# split off into a file of its own, the sections it drops, strip --strip-unneeded, a link to the
# debugging file), and then the whole tree moved elsewhere, since a package is built in one place
# and installed in another. The other package tests use the copy.
#
# Usage: install.sh <build dir> <copy> <strip> <objcopy>
set -euo pipefail
build=$1 copy=$2 strip=$3 objcopy=$4
rm -rf -- "$copy"
mkdir -p -- "$copy"
staging=$copy/staging prefix=$copy/prefix

cmake --install "$build" --prefix "$staging" --strip >"$copy/install.log"

split=0
while IFS= read -r -d '' file; do
  [[ $(head -c 4 -- "$file") == $'\x7fELF' ]] || continue
  debug=$staging/lib/debug/${file#"$staging"/}.debug
  mkdir -p -- "$(dirname -- "$debug")"
  "$objcopy" --only-keep-debug "$file" "$debug"
  "$strip" --remove-section=.comment --remove-section=.note --strip-unneeded "$file"
  "$objcopy" --add-gnu-debuglink="$debug" "$file"
  split=$((split + 1))
done < <(find "$staging" -path "$staging/lib/debug" -prune -o -type f -print0)
modules=$(find "$staging" -path '*/qx/modules/*.so' | wc -l)
displays=$(find "$staging" -path '*/qx/displays/*.so' | wc -l)
((modules == 3)) || { echo "expected the 3 modules in the installed tree, found $modules"; exit 1; }
((displays >= 1)) || { echo "no display plug-in in the installed tree"; exit 1; }

mv -- "$staging" "$prefix"
echo "installed, stripped and split $split files ($modules modules, $displays display plug-ins) into $prefix"
