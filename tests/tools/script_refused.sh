#!/usr/bin/env bash
# A script that cannot be read stops a program before any form opens, with status 2 and a line on
# standard error that says why: a missing file; a folder and /proc/self/mem, which a stream would
# read as empty and which must not pass for an empty script; and an endless /dev/zero, refused at
# the longest script there may be instead of read until memory runs out. On the Qt display too,
# where the program would otherwise show its window first.
#
# Usage: script_refused.sh <bin folder> <test modules folder>
set -uo pipefail
bin=$1 modules=$2
source "$(dirname -- "${BASH_SOURCE[0]}")/check.sh"

mkdir "$work/folder"
for refusal in "$work/folder=cannot read the script $work/folder: Is a directory" \
  "$work/missing.script=cannot read the script $work/missing.script: No such file or directory" \
  "/proc/self/mem=cannot read the script /proc/self/mem: Input/output error" \
  "/dev/zero=the script /dev/zero is longer than 64 MiB, the most a script may be"; do
  script=${refusal%%=*} why=${refusal#*=}
  check 2 '' "formrun: $why" "$bin/formrun" --display headless --alias "Test=$modules" --script "$script" :Test:sample
  for display in headless qt; do
    check 2 '' "pickdemo: $why" env QT_QPA_PLATFORM=offscreen "$bin/pickdemo" --display "$display" --script "$script"
  done
done

finish
