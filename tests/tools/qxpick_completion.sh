#!/usr/bin/env bash
# qxpick's bash completion: what it offers after each kind of word, and, for each command, exactly
# the long options that qxpick --help lists for it, so that the two cannot drift apart.
#
# Usage: qxpick_completion.sh <qxpick> <completion file>
set -uo pipefail
qxpick=$(realpath -- "$1") completion=$2
source "$(dirname -- "${BASH_SOURCE[0]}")/check.sh"
# shellcheck source=/dev/null
source "$completion"

# offered WORD...: what the completion offers for the last WORD (the one being completed), sorted,
# on one line.
offered() {
  COMP_WORDS=(qxpick "$@")
  COMP_CWORD=$#
  COMPREPLY=()
  _qxpick
  printf '%s\n' "${COMPREPLY[@]}" | sort | xargs
}

expect_offered() {  # WANTED WORD...
  local wanted=$1
  shift
  local got
  got=$(offered "$@")
  if [[ $got != "$wanted" ]]; then
    failures=$((failures + 1))
    printf 'FAIL: qxpick %s<TAB>\n  offered: %s\n  wanted:  %s\n' "$*" "$got" "$wanted"
  fi
}

mkdir "$work/files" && touch "$work/files/a.script" "$work/files/b.txt"
cd "$work/files" || exit 1

expect_offered 'many one' ''
expect_offered 'many' m
expect_offered '--display' --dis
expect_offered 'headless qt terminal' --display ''
expect_offered 'terminal' --display = t
expect_offered 'headless qt terminal' --display =
expect_offered 'design platform' --look ''
expect_offered 'many one' --look platform ''
expect_offered 'many one' --title 'a title' ''
expect_offered 'many one' --display = qt ''
expect_offered '--selected --selected-from --selected-title' many --sel
expect_offered '' one --sel
expect_offered '' one ''
expect_offered '' one -- --t
expect_offered 'a.script b.txt' --script ''
expect_offered 'a.script' many --selected-from a
expect_offered 'input list' many --order ''
expect_offered '' many --separator ''

# Each command's long options as --help lists them: those for "many:" or "one:" only, the rest for
# both, and the common ones.
long_options() {  # COMMAND
  "$qxpick" --help | sed -nE 's/^ +(-[^ ]+, )?(--[a-z0-9-]+)( [^ ]+)? +(.*)$/\2 \4/p' |
    while read -r option help; do
      case $help in
        many:* | one:*) [[ $help == "$1:"* ]] && echo "$option" ;;
        *) echo "$option" ;;
      esac
    done | sort | xargs
}
for command in many one; do
  listed=$(long_options "$command")
  [[ -n $listed ]] || { echo "FAIL: no options read from qxpick --help"; failures=$((failures + 1)); }
  expect_offered "$listed" "$command" --
done

finish
