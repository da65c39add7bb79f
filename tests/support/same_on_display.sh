#!/usr/bin/env bash
# Holds one display's script transcripts to another's: each script of the folder runs again with
# its first line's --display FROM replaced by --display TO and must print the same transcript,
# the .out beside it (or the one QX_TRANSCRIPT names, as for run_script.sh). Scripts that take
# pictures are left out, since only a display with windows can take them.
#
# The terminal display draws on a terminal, so there each script runs on a pseudo-terminal of its
# own (the build's qx_in_pty), a wide one, since the test client form has a long row of buttons.
#
# Usage: same_on_display.sh <from> <to> <scripts folder> <build dir>
set -euo pipefail

(( $# == 4 )) || { echo "usage: same_on_display.sh <from> <to> <scripts folder> <build dir>" >&2; exit 1; }
from=$1
to=$2
scripts=$3
build=$4
runner="$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")" && pwd -P)/run_script.sh"

if [[ $to == terminal ]]; then
  export QX_RUN_IN="$build/bin/qx_in_pty 160x48" TERM=xterm-256color
fi

work=$(mktemp -d -t qxsame.XXXXXX)
trap 'rm -rf -- "$work"' EXIT

compared=0
failed=0
for script in "$scripts"/*.script; do
  grep -qE '^[[:space:]]*snap[[:space:]]' "$script" && continue
  name=$(basename -- "$script" .script)
  # The first line names the display; everything else stays as it is.
  sed "1s/--display $from/--display $to/" "$script" >"$work/$name.script"
  grep -q -- "--display $to" "$work/$name.script" || { echo "same_on_display: $name.script does not run on --display $from" >&2; failed=1; continue; }
  cp -- "${script%.script}${QX_TRANSCRIPT:-.out}" "$work/$name${QX_TRANSCRIPT:-.out}"
  if ! bash "$runner" "$work/$name.script" "$build"; then
    echo "same_on_display: $name.script prints something else under --display $to" >&2
    failed=1
  fi
  compared=$((compared + 1))
done
(( compared > 0 )) || { echo "same_on_display: no script to compare in $scripts" >&2; exit 1; }
exit "$failed"
