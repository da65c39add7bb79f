#!/usr/bin/env bash
# The terminal display among the other processes of a terminal, in a tmux pane that runs an
# interactive shell with job control, as a person's terminal does:
# - Ctrl+Z gives the terminal back while the program is stopped (the main screen, mouse reporting
#   off, the cursor), lets another program have its turn meanwhile, and fg brings the forms back;
#   so does a Ctrl+Z at the very moment the program's turn comes or goes;
# - two programs that show their forms at once take turns: the second waits until the first has
#   given the terminal back, and the first one's exit leaves the second one's forms alone, as in a
#   pipeline of the two dialogs; programs on two terminals do not wait for each other;
# - a program started with standard input, output or error closed draws as ever, reads no items
#   from the terminal, and still fails to write to a closed standard output.
#
# Usage: tmux_processes.sh <bin dir> <turn_gate library>
set -euo pipefail
export LC_ALL=C.UTF-8

bin=$(cd -- "$1" && pwd -P)
gate=$(cd -- "$(dirname -- "$2")" && pwd -P)/$(basename -- "$2")
if ! command -v tmux >/dev/null 2>&1; then
  echo "SKIP: tmux is not installed (tools/install-deps.sh installs it)"
  exit 77
fi
source "$(dirname -- "${BASH_SOURCE[0]}")/tmux_pane.sh"
qxpick=$bin/qxpick

# type LINE: the line typed into the shell, and Enter. The shell must be the one reading the
# terminal: a program that runs in the foreground would take the line for keys of its own.
type() {
  T send-keys -t "$pane" -l "$1"
  T send-keys -t "$pane" Enter
}

# prompted: the shell waits at its prompt, with nothing typed after it, as the screen's last line.
# The shell sets its modes for reading a line before it shows the prompt.
prompted() { [[ $(screen | grep -v '^$' | tail -n 1) == ">" ]]; }

# said TEXT: the shell has printed TEXT on a line of its own and shows its prompt after it. TEXT is
# printed as `printf '%s %s\n' A B` prints it, so that the line typed does not read as it.
said() { [[ $(screen | grep -v '^$' | tail -n 2) == "$1"$'\n>' ]]; }

# waitForShell TEXT: until the shell has said TEXT and waits at its prompt.
waitForShell() {
  within "$patience" said "$1" && return 0
  fail "the shell never said '$1'"
  screen >&2
  return 1
}

# An interactive shell in a pane of 100 x 32, with a bare prompt and no history file, waiting at
# its prompt. The prompt is typed as \076, so that the line that sets it does not show it.
startShell() {
  T kill-server >/dev/null 2>&1 || true
  runs=$((runs + 1))
  socket="qxterm-$$-$runs"
  pane=$(T new-session -d -P -F '#{pane_id}' -s qx -x 100 -y 32 -e LC_ALL=C.UTF-8 \
    "env HISTFILE=/dev/null bash --norc --noprofile -i")
  type "PS1='\\076 '; printf 'shell %s\\n' ready"
  waitForShell "shell ready"
}

# What `restored` reads, typed after a command on the same line: the command's exit status and
# the terminal's modes once it has ended, as run.sh notes them.
notes="echo \$? >$work/status.new; stty -g >$work/stty.after; mv $work/status.new $work/status; printf 'shell %s\\n' again"

# shellRuns COMMAND: the shell runs COMMAND on a cleared screen after a note of the terminal's
# modes, and then takes the notes for `restored`. The whole line is typed at once, while the shell
# reads it.
shellRuns() {
  rm -f -- "$work/status"
  type "clear; stty -g >$work/stty.before; $1; $notes"
}

# resume: fg brings the stopped program back, and the notes for `restored` follow once it ends.
# An earlier program's notes are removed first, so that they are not read as this one's.
resume() {
  rm -f -- "$work/status"
  type "fg; $notes"
}

# pick ITEM: a double click on ITEM of the list on the screen.
pick() {
  local at
  at=$(cellOf "│$1") || { fail "no list item '$1' on the screen"; screen >&2; return 1; }
  set -- $at
  clickAt $(($1 + 1)) "$2"
  clickAt $(($1 + 1)) "$2"
}

# output FILE WANT: what a program printed, once it has.
output() {
  [[ $(cat "$1" 2>/dev/null) == "$2" ]] || fail "$(basename -- "$1") reads '$(cat "$1" 2>/dev/null)', not '$2'"
}

# stillShows ITEM: the screen keeps showing ITEM with the forms' modes for a while, however long
# another program takes to do what it should not.
stillShows() {
  local what=$1
  for _ in $(seq 10); do
    sleep 0.1
    screen | grep -qF -- "│$what" || { fail "the forms with '$what' went from the screen"; screen >&2; return 1; }
    [[ $(flags) == "1 1 1 0" ]] || { fail "with '$what' shown the modes are '$(flags)'"; return 1; }
  done
}

# The programs of qxpick on the pane's terminal, and how many there are.
programs() { pgrep -t "${paneTty#/dev/}" -x qxpick; }
programsAre() { (($(programs | wc -l) == $1)); }

# waitsForTurn PID: the program waits for the terminal's lock, which another holds, as the
# kernel's table of locks shows a lock asked for and not yet given.
waitsForTurn() { grep -qE "^[0-9]+: -> FLOCK +ADVISORY +WRITE +$1 " /proc/locks; }

# secondWaits: two programs on the terminal, the newer one waiting for its turn.
secondWaits() {
  within "$patience" programsAre 2 || { fail "the second program did not start"; return 1; }
  local second
  second=$(pgrep -n -t "${paneTty#/dev/}" -x qxpick)
  within "$patience" waitsForTurn "$second" || fail "the second program does not wait for the terminal's lock"
}

# Ctrl+Z, another program's turn meanwhile, and fg.
startShell
paneTty=$(T display-message -p -t "$pane" '#{pane_tty}')
type "stty -g >$work/stty.before; printf 'modes %s\\n' noted"
waitForShell "modes noted"
prompt=$(stty -g -F "$paneTty")  # the modes the shell reads a line in
type "$qxpick one --display terminal --title Stopping apple banana cherry >$work/out"
waitFor "│banana"
[[ $(flags) == "1 1 1 0" ]] || fail "with the forms shown the modes are '$(flags)', not '1 1 1 0'"
[[ $(stty -g -F "$paneTty") != "$prompt" ]] || fail "with the forms shown the terminal's modes are the shell's"
T send-keys -t "$pane" C-z
waitFor "Stopped"
within "$patience" prompted || fail "the shell did not come back when the program stopped"
[[ $(flags) == "0 0 0 1" ]] || fail "while stopped, alternate screen, mouse, SGR mouse, cursor are '$(flags)'"
[[ $(stty -g -F "$paneTty") == "$prompt" ]] || fail "while stopped, the terminal's modes are not the shell's"
type "$qxpick one --display terminal --title Meanwhile xray yankee >$work/out2; printf 'meanwhile %s\\n' done"
waitFor "│yankee"
pick yankee
waitForShell "meanwhile done"
output "$work/out2" yankee
resume
waitFor "│banana"
stillShows banana
pick banana
restored "Ctrl+Z and fg" 0
output "$work/out" banana

# stopComes PID: the program has stopped, or holds a stop off until it may stop (SIGTSTP pending).
stopComes() {
  local status
  status=$(cat "/proc/$1/status" 2>/dev/null) || return 1
  [[ $status == *$'\nState:\tT'* ]] && return 0
  local mask
  for mask in $(awk '$1 == "SigPnd:" || $1 == "ShdPnd:" { print $2 }' <<<"$status"); do
    (((16#$mask >> ($(kill -l TSTP) - 1)) & 1)) && return 0
  done
  return 1
}

# stoppedAtTheTurn WHAT MOMENT: Ctrl+Z while the program is held at the moment its turn on the
# terminal comes (taken) or goes (given) by turn_gate; another program has its turn while it is
# stopped, and fg brings its forms back.
stoppedAtTheTurn() {
  local what=$1 moment=$2
  startShell
  paneTty=$(T display-message -p -t "$pane" '#{pane_tty}')
  rm -rf -- "$work/gate"
  mkdir "$work/gate"
  type "stty -g >$work/stty.before; printf 'modes %s\\n' noted"
  waitForShell "modes noted"
  # A sanitizer's runtime would otherwise refuse to come after the preloaded library.
  type "QX_GATE=$moment QX_GATE_DIR=$work/gate LD_PRELOAD=$gate ASAN_OPTIONS=\${ASAN_OPTIONS:+\$ASAN_OPTIONS:}verify_asan_link_order=0 $qxpick one --display terminal --title Held apple banana >$work/out"
  within "$patience" test -e "$work/gate/reached" || { fail "$what: the program never came to the moment"; return 1; }
  T send-keys -t "$pane" C-z
  within "$patience" stopComes "$(programs)" || { fail "$what: Ctrl+Z did not reach the program"; return 1; }
  touch "$work/gate/go"
  waitFor "Stopped" || return 1
  within "$patience" prompted || fail "$what: the shell did not come back when the program stopped"
  type "$qxpick one --display terminal --title Meanwhile xray yankee >$work/out2; printf 'meanwhile %s\\n' done"
  waitFor "│yankee" || { fail "$what: the stopped program kept the terminal's turn"; return 1; }
  pick yankee
  waitForShell "meanwhile done"
  output "$work/out2" yankee
  resume
  waitFor "│banana" || return 1
  pick banana
  restored "$what" 0
  output "$work/out" banana
}
stoppedAtTheTurn "Ctrl+Z as the turn comes" taken || true
stoppedAtTheTurn "Ctrl+Z as the turn goes" given || true

# Two programs at once, the second started once the first shows its forms: it waits its turn.
startShell
paneTty=$(T display-message -p -t "$pane" '#{pane_tty}')
rm -f -- "$work/go" "$work/out" "$work/out2"
shellRuns "$qxpick one --display terminal --title First apple banana >$work/out | { while [ ! -e $work/go ]; do sleep 0.05; done; $qxpick one --display terminal --title Second cherry damson >$work/out2; }"
waitFor "│banana"
touch "$work/go"
secondWaits
stillShows banana
screen | grep -qF "│cherry" && fail "the second program drew while the first had the terminal"
pick banana
waitFor "│cherry"
stillShows cherry
pick damson
restored "two programs" 0
output "$work/out" banana
output "$work/out2" damson

# Programs on two terminals do not wait for each other: each terminal has a lock of its own.
startShell
other=$(T new-window -d -P -F '#{pane_id}' -t qx:9 \
  "$qxpick one --display terminal kiwi lemon >$work/other; echo \$? >$work/other.status; sleep 600")
otherShows() { T capture-pane -p -t "$other" | grep -qF "│lemon"; }
within "$patience" otherShows || fail "the program in the other terminal shows no list"
rm -f -- "$work/out"
shellRuns "$qxpick one --display terminal apple banana >$work/out"
waitFor "│banana"
otherShows || fail "the other terminal's list went when this one showed its own"
pick banana
restored "beside a program on another terminal" 0
output "$work/out" banana
T send-keys -t "$other" Escape
within "$patience" test -s "$work/other.status" || true
[[ $(cat "$work/other.status" 2>/dev/null) == 1 ]] || fail "the program on the other terminal did not leave on Escape"

# The pipeline of the two dialogs: the second, started late, opens the terminal while the first is
# shown, and shows its own with the first one's choice once the first has ended (until then the
# first one's lists show cherry too).
startShell
paneTty=$(T display-message -p -t "$pane" '#{pane_tty}')
rm -f -- "$work/go" "$work/out"
shellRuns "$qxpick many --display terminal apple banana cherry | { while [ ! -e $work/go ]; do sleep 0.05; done; $qxpick one --display terminal >$work/out; }"
waitFor "Select All"
touch "$work/go"
secondWaits
stillShows apple
click "Select All"
click "OK"
within "$patience" programsAre 1 || fail "the first program of the pipeline did not end"
waitFor "│cherry"
stillShows cherry
pick cherry
restored "the pipeline of two dialogs" 0
output "$work/out" cherry

# Closed standard descriptors: standard input is not the terminal's, standard output and error
# are not the file that holds what they write while the forms are shown.
# closed WHAT STATUS REDIRECTIONS ERR: the dialog shown, banana picked, the status and a piece of
# standard error.
closed() {
  local what=$1 want=$2 redirections=$3 err=$4
  rm -f -- "$work/out" "$work/err"
  shellRuns "$qxpick one --display terminal --title Closed apple banana $redirections"
  waitFor "│banana"
  pick banana
  restored "$what" "$want"
  [[ $(cat "$work/err" 2>/dev/null) == *"$err"* ]] || fail "$what: standard error reads '$(cat "$work/err" 2>/dev/null)'"
}
startShell
closed "standard input closed" 0 "<&- >$work/out 2>$work/err" ""
output "$work/out" banana
closed "standard output closed" 2 ">&- 2>$work/err" "qxpick: cannot write the choice to standard output"
closed "standard error closed" 0 ">$work/out 2>&-" ""
output "$work/out" banana
rm -f -- "$work/err"
shellRuns "$qxpick one --display terminal <&- >$work/out 2>$work/err"
restored "standard input closed, no items" 2
grep -qF "qxpick: cannot read standard input: it is closed or not open for reading" "$work/err" ||
  fail "standard input closed, no items: standard error reads '$(cat "$work/err")'"

if ((failures > 0)); then
  echo "$failures check(s) failed"
  exit 1
fi
echo "the terminal display stops, takes turns and keeps its descriptors as expected"
