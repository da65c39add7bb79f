#!/usr/bin/env bash
# Who chooses the look, seen in the size of qxpick's window on Qt's offscreen platform: the
# platform look scales the one-list dialog up until the platform font's text fits, the design's
# keeps it at 360 x 480 pixels. The user's QX_LOOK (in any case) chooses, and --look, the user's
# choice on the command line, wins over it.
#
# Usage: look_choice.sh <qxpick>
set -uo pipefail
qxpick=$1
source "$(dirname -- "${BASH_SOURCE[0]}")/check.sh"

printf 'snap one.png\nclick cancel_button\n' >"$work/snap.script"

# expect_size WANTED [VAR=VALUE...] [-- OPTION...]: the size of the window that qxpick one shows
# with those settings, or not that size where WANTED begins with "not ".
expect_size() {
  local wanted=$1 settings=() options=()
  shift
  while (($#)) && [[ $1 != -- ]]; do settings+=("$1"); shift; done
  (($#)) && shift
  options=("$@")
  rm -f "$work/one.png"
  (cd "$work" && env -u QX_LOOK QT_QPA_PLATFORM=offscreen "${settings[@]}" "$qxpick" one --display qt \
    --script "$work/snap.script" "${options[@]}" a b c >/dev/null 2>"$work/stderr")
  local got
  got=$(identify -format '%wx%h' "$work/one.png" 2>/dev/null) || got="no picture"
  if [[ $wanted == "not "* ]]; then
    [[ $got != "${wanted#not }" && $got != "no picture" ]] && return 0
  else
    [[ $got == "$wanted" ]] && return 0
  fi
  failures=$((failures + 1))
  printf 'FAIL: %s qxpick one %s: the window is %s, wanted %s\n' "${settings[*]}" "${options[*]}" "$got" "$wanted"
  sed 's/^/  /' "$work/stderr"
}

expect_size 360x480
expect_size 360x480 QX_LOOK=design
expect_size 360x480 QX_LOOK=shiny
expect_size 360x480 -- --look design
expect_size "not 360x480" -- --look platform
expect_size "not 360x480" -- --look=platform
expect_size "not 360x480" QX_LOOK=platform
expect_size "not 360x480" QX_LOOK=Platform
expect_size 360x480 QX_LOOK=platform -- --look design
expect_size "not 360x480" QX_LOOK=design -- --look platform

finish
