#!/usr/bin/env bash
# Holds the Qt display's script transcripts to the headless display's: each script of the folder
# runs again with --display headless and must print the same transcript, the .out beside it.
# Scripts that take pictures are left out, since only a display with windows can take them.
#
# Usage: same_as_headless.sh <scripts folder> <build dir>
set -euo pipefail

(( $# == 2 )) || { echo "usage: same_as_headless.sh <scripts folder> <build dir>" >&2; exit 1; }
scripts=$1
build=$2
runner="$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")/../support" && pwd -P)/run_script.sh"

work=$(mktemp -d -t qxsame.XXXXXX)
trap 'rm -rf -- "$work"' EXIT

compared=0
failed=0
for script in "$scripts"/*.script; do
  grep -qE '^[[:space:]]*snap[[:space:]]' "$script" && continue
  name=$(basename -- "$script" .script)
  # The first line names the display; everything else stays as it is.
  sed '1s/--display qt/--display headless/' "$script" >"$work/$name.script"
  cp -- "${script%.script}.out" "$work/$name.out"
  if ! bash "$runner" "$work/$name.script" "$build"; then
    echo "same_as_headless: $name.script prints something else under the headless display" >&2
    failed=1
  fi
  compared=$((compared + 1))
done
(( compared > 0 )) || { echo "same_as_headless: no script to compare in $scripts" >&2; exit 1; }
exit "$failed"
