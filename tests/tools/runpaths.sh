#!/usr/bin/env bash
# The search paths that the dynamic loader reads in every ELF file of the given folders (the
# programs, the runtime, the modules): each entry of a RUNPATH or RPATH must name a folder that
# exists, through $ORIGIN or absolutely. An empty entry, which the loader takes for the current
# folder of whoever runs the program, or a relative one would let a library from any folder a
# user stands in be loaded in place of the toolkit's.
#
# Usage: runpaths.sh FOLDER...
set -uo pipefail

(( $# > 0 )) || { echo "usage: runpaths.sh FOLDER..." >&2; exit 1; }
command -v readelf >/dev/null || { echo "runpaths: readelf is missing (binutils)" >&2; exit 1; }

failures=0 files=0 entries=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

while IFS= read -r -d '' file; do
  [[ $(head -c 4 -- "$file" | od -An -tx1 | tr -d ' \n') == 7f454c46 ]] || continue
  files=$((files + 1))
  origin=$(cd -- "$(dirname -- "$file")" && pwd -P)
  while IFS= read -r path; do
    # The entries as the loader splits them: an empty one at either end or between two colons.
    rest=$path empty=0
    for (( ; ; )); do
      entry=${rest%%:*}
      entries=$((entries + 1))
      if [[ -z $entry ]]; then
        empty=$((empty + 1))
      elif [[ $entry != /* && $entry != '$ORIGIN'* ]]; then
        fail "$file: its search path '$path' has the relative entry '$entry'"
      else
        folder=${entry/#'$ORIGIN'/$origin}
        [[ -d $folder ]] || fail "$file: its search path '$path' names '$entry', which is no folder"
      fi
      [[ $rest == *:* ]] || break
      rest=${rest#*:}
    done
    (( empty == 0 )) || fail "$file: its search path '$path' has $empty empty entries, each the current folder"
  done < <(readelf -d -- "$file" 2>/dev/null | sed -n 's/.*(\(RUNPATH\|RPATH\)).*\[\(.*\)\]$/\2/p')
done < <(find "$@" -type f -print0)

(( files > 0 )) || { echo "runpaths: no ELF file in $*" >&2; exit 1; }
if (( failures > 0 )); then
  echo "$failures wrong search paths"
  exit 1
fi
echo "every one of $entries search path entries of $files files names a folder"
