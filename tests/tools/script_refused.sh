#!/usr/bin/env bash
# A script that cannot be read stops a program before any form opens, with status 2 and a line on
# standard error: a missing file, and a folder, which opens as a stream that reads as empty and
# must not pass for an empty script. On the Qt display too, where the program would otherwise
# show its window first.
#
# Usage: script_refused.sh <bin folder> <test modules folder>
set -uo pipefail
bin=$1 modules=$2
source "$(dirname -- "${BASH_SOURCE[0]}")/check.sh"

mkdir "$work/folder"
for script in "$work/folder" "$work/missing.script"; do
  check 2 '' "formrun: cannot read the script $script" \
    "$bin/formrun" --display headless --alias "Test=$modules" --script "$script" :Test:sample
  for display in headless qt; do
    check 2 '' "pickdemo: cannot read the script $script" \
      env QT_QPA_PLATFORM=offscreen "$bin/pickdemo" --display "$display" --script "$script"
  done
done

finish
