#!/usr/bin/env bash
# Checks formrun's option handling: each case gives the arguments, the exit status and a piece
# of the message that formrun must print.
#
# Usage: formrun_options.sh <formrun> <test modules folder>
set -uo pipefail

formrun=$1
modules=$2
work=$(mktemp -d -t qxoptions.XXXXXX)
trap 'rm -rf -- "$work"' EXIT
printf 'click ok_button\n' >"$work/ok.script"
printf 'frobnicate\n' >"$work/bad.script"

failures=0
# Words put before formrun for the next checks: an environment, or no controlling terminal.
before=()
check() {
  local status=$1 message=$2
  shift 2
  local out rc=0
  out=$("${before[@]}" "$formrun" "$@" </dev/null 2>&1) || rc=$?
  if [[ $rc -ne $status || $out != *"$message"* ]]; then
    printf 'FAIL: %s formrun %s\n  wanted exit %d with "%s"\n  got exit %d: %s\n' \
      "${before[*]}" "$*" "$status" "$message" "$rc" "$out"
    failures=$((failures + 1))
  fi
}

alias="Test=$modules"
check 0 'wait = "OK"' --display headless --alias "$alias" --script "$work/ok.script" :Test:sample
check 0 'usage: formrun' --help
check 2 'needs --script' --display headless --alias "$alias" :Test:sample
check 2 'unknown option --frobnicate' --frobnicate --display headless --script "$work/ok.script" :Test:sample
check 2 "--display takes headless, qt or terminal, not 'tv'" --display tv --script "$work/ok.script" :Test:sample
check 2 '--alias takes NAME=DIR' --alias Test --display headless --script "$work/ok.script" :Test:sample
check 2 '--alias takes NAME=DIR' --alias =dir --display headless --script "$work/ok.script" :Test:sample
check 2 '--script needs a value' --display headless :Test:sample --script
check 2 'cannot read the script' --display headless --script "$work/none.script" :Test:sample
check 2 "line 1: unknown action 'frobnicate'" --display headless --script "$work/bad.script" :Test:sample
check 2 'give exactly one form path' --display headless --alias "$alias" --script "$work/ok.script"
check 2 'give exactly one form path' --display headless --alias "$alias" --script "$work/ok.script" \
  :Test:sample :Test:sample
# A later --alias of the same name replaces the earlier one, and alias names are case-blind.
check 0 'wait = "OK"' --display headless --alias "test=$work" --alias "TEST=$modules" \
  --script "$work/ok.script" :Test:sample
check 3 'cannot open :Test:sample' --display headless --alias "Test=$work" --script "$work/ok.script" :Test:sample

# Where there is no terminal to draw on, the terminal display says what is missing.
terminal=(--display terminal --alias "$alias" --script "$work/ok.script" :Test:sample)
before=(env -u TERM)
check 2 'no terminal to draw on (TERM is not set)' "${terminal[@]}"
before=(env TERM=dumb)
check 2 'no terminal to draw on (TERM is dumb)' "${terminal[@]}"
before=(env TERM=xterm setsid -w)
check 2 'no terminal to draw on (/dev/tty cannot be opened' "${terminal[@]}"
# A terminal whose type terminfo does not know; under the sanitizers too, where a leak reported
# on the way out would change the status.
before=(env TERM=qx-no-such-terminal "$(dirname -- "$formrun")/qx_in_pty" 100x40)
check 2 'no terminal to draw on (the terminal type qx-no-such-terminal is unknown)' "${terminal[@]}"
before=()

if (( failures > 0 )); then
  echo "$failures case(s) failed"
  exit 1
fi
echo "all cases passed"
