#!/usr/bin/env bash
# Where qxpick reads its items from, and each way that can go wrong: a source that cannot be read
# is a message and status 2, never an empty list taken for an answer; an endless source is
# refused at the limit of a list (32,767 items) or of 64 MiB, without reading all of it; and a
# closed standard descriptor is no place for a window system's or a terminal's file to land. Each
# row runs on the headless display and, where the build has it, on the Qt display (offscreen).
#
# Usage: qxpick_input_faults.sh <qxpick> <qt|noqt: whether the build has the Qt display>
set -uo pipefail
qxpick=$1 qt=$2
source "$(dirname -- "${BASH_SOURCE[0]}")/check.sh"

printf 'click Selections.theList 1\nclick ok_button\n' >"$work/one.script"
printf 'click ok_button\n' >"$work/many.script"
mkfifo "$work/fifo"
: >"$work/write_only"
# The test's own memory, which reads fail on from its first page; a /proc/self/mem that the shell
# opens for qxpick would be the memory of a process image gone with the exec, which reads as empty.
exec 9</proc/self/mem

displays=(headless)
[[ $qt == qt ]] && displays+=(qt)

# row STATUS OUT ERR REDIRECTIONS FEED ARGS...: qxpick ARGS with standard input from /dev/null,
# its output captured, and then REDIRECTIONS (a bash redirection list) applied over those. FEED,
# when not empty, is a command whose output is written into $work/fifo meanwhile. OUT is a printf
# format of the exact standard output, ERR a piece of standard error ("" for none).
row() {
  local status=$1 out=$2 err=$3 redirections=$4 feed=$5
  shift 5
  local display
  for display in "${displays[@]}"; do
    local feeder=
    if [[ -n $feed ]]; then
      bash -c "$feed" >"$work/fifo" 2>/dev/null &
      feeder=$!
    fi
    local rc=0
    eval 'env QT_QPA_PLATFORM=offscreen "$qxpick" "$@" --display "$display" --script "$work/$1.script" \
      <"/dev/null" >"$work/stdout" 2>"$work/stderr" '"$redirections" || rc=$?
    [[ -n $feeder ]] && { kill "$feeder" 2>/dev/null; wait "$feeder" 2>/dev/null; }
    # shellcheck disable=SC2059
    printf -- "$out" >"$work/wanted"
    local said wrong=()
    said=$(cat "$work/stderr")
    ((rc == status)) || wrong+=("exit $rc, wanted $status")
    cmp -s "$work/stdout" "$work/wanted" || wrong+=("standard output '$(cat -v "$work/stdout")'")
    if [[ -z $err ]]; then
      [[ -z $said ]] || wrong+=("standard error should be empty")
    else
      [[ $said == *"$err"* ]] || wrong+=("standard error lacks: $err")
    fi
    if ((${#wrong[@]})); then
      failures=$((failures + 1))
      printf 'FAIL on %s: qxpick %s %s\n' "$display" "$*" "$redirections"
      printf '  %s\n' "${wrong[@]}"
      printf '  standard error: %s\n' "$said"
    fi
  done
}

closed='it is closed or not open for reading'
# Standard input that cannot be read.
row 2 '' "qxpick: cannot read standard input: Is a directory" '0</' '' one
row 2 '' "qxpick: cannot read standard input: $closed" '0<&-' '' one
row 2 '' "qxpick: cannot read standard input: $closed" '0>"$work/write_only"' '' many
row 2 '' "qxpick: cannot read standard input: Input/output error" '0<&9' '' one
# Closed descriptors: standard input is not read when the items are arguments; a choice written
# to a closed standard output is no answer; a closed standard error loses only the messages.
row 0 'a\n' '' '0<&-' '' one a b
row 2 '' 'qxpick: cannot write the choice to standard output' '1>&-' '' one a b
row 0 'a\n' '' '2>&-' '' one a b
row 2 '' '' '1>&- 2>&-' '' one a b
# Endless sources: refused at the limits, and what they already gave is no answer either.
row 2 '' 'qxpick: standard input holds more than 64 MiB, the most qxpick reads from one source' \
  '0</dev/zero' '' one
row 2 '' 'qxpick: more than 32,767 items for the list: a list holds at most 32,767' '0</dev/zero' '' one -0
row 2 '' 'qxpick: more than 32,767 items for the Available list: a list holds at most 32,767' \
  '0<"$work/fifo"' 'yes' many
# A FIFO reads as any pipe does, on standard input and as --selected-from.
row 0 'a\n' '' '0<"$work/fifo"' "printf 'a\\nb\\n'" one
row 0 'a\nb\n' '' '' "printf 'a\\nb\\n'" many --selected-from "$work/fifo" x
# --selected-from: a file that cannot be read, and an endless one.
row 2 '' "qxpick: cannot read $work/none: No such file or directory" '' '' many --selected-from "$work/none" x
row 2 '' "qxpick: cannot read $work: Is a directory" '' '' many --selected-from "$work" x
row 2 '' 'qxpick: cannot read /proc/self/mem: Input/output error' '' '' many --selected-from /proc/self/mem x
row 2 '' 'qxpick: /dev/zero holds more than 64 MiB, the most qxpick reads from one source' \
  '' '' many --selected-from /dev/zero x
row 2 '' 'qxpick: more than 32,767 items for the Selected list: a list holds at most 32,767' \
  '' '' many -0 --selected-from /dev/zero x

finish
