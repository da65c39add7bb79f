#!/usr/bin/env bash
# Holds the layers to the way their dependencies point: the runtime (host) includes no other
# layer of the toolkit and no Qt or curses header; the script layer stands on the runtime alone; a
# display stands on the runtime and the script layer, never on another display or on program
# start-up, which alone knows every display. Each file's includes of "qx/..." must name a header of
# its own layer or of one the layer may use.
#
# Usage: include_graph.sh <source root>
set -uo pipefail

(( $# == 1 )) || { echo "usage: include_graph.sh <source root>" >&2; exit 1; }
cd -- "$1" || exit 1

# Each layer: its folder, then the layers it may include.
declare -A folder=(
  [host]=host [script]=host/script [headless]=host/headless [qt]=host/qt [terminal]=host/terminal
  [program]=tools/program
)
declare -A uses=(
  [host]="" [script]="host" [headless]="host script" [qt]="host script" [terminal]="host script"
  [program]="host script headless qt terminal"
)
displays="headless qt terminal"

# The layer whose include folder holds a header, by its name as code includes it ("qx/form.hpp").
declare -A owner=()
for layer in "${!folder[@]}"; do
  dir=${folder[$layer]}/include
  [[ -d $dir ]] || { echo "include_graph: $dir is missing" >&2; exit 1; }
  while IFS= read -r header; do
    owner[${header#"$dir/"}]=$layer
  done < <(find "$dir" -name '*.hpp')
done
for display in $displays; do
  [[ -n ${owner[qx/$display.hpp]:-} ]] || { echo "include_graph: no header qx/$display.hpp" >&2; exit 1; }
done

failures=0
complain() {
  printf 'FAIL: %s\n' "$1"
  failures=$((failures + 1))
}

# The files of a layer: its own folder, without the folders of layers inside it.
files_of() {
  local layer=$1 dir=${folder[$1]} prune=()
  for other in "${!folder[@]}"; do
    [[ $other != "$layer" && ${folder[$other]} == "$dir"/* ]] && prune+=(-path "${folder[$other]}" -prune -o)
  done
  find "$dir" "${prune[@]}" -type f \( -name '*.cpp' -o -name '*.hpp' \) -print
}

for layer in "${!folder[@]}"; do
  allowed=" $layer ${uses[$layer]} "
  while IFS= read -r file; do
    while IFS= read -r line; do
      number=${line%%:*}
      included=$(sed -E 's/^[0-9]+:[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^>"]+)[>"].*/\1/' <<<"$line")
      case $included in
        qx/*)
          by=${owner[$included]:-}
          if [[ -z $by ]]; then
            complain "$file:$number includes $included, which no layer that $layer may use provides"
          elif [[ $allowed != *" $by "* ]]; then
            complain "$file:$number: $layer includes $included of $by"
          fi
          ;;
        Q*|curses.h|ncurses*|ncursesw/*)
          if [[ $layer == host || $layer == script ]]; then
            complain "$file:$number: $layer includes <$included>; the runtime and the script layer use no toolkit of windows or terminals"
          fi
          ;;
      esac
    done < <(grep -nE '^[[:space:]]*#[[:space:]]*include' "$file")
  done < <(files_of "$layer")
done

if (( failures > 0 )); then
  echo "$failures include(s) point the wrong way"
  exit 1
fi
echo "every include points the way the layers do"
