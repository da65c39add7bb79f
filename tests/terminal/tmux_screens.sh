#!/usr/bin/env bash
# The terminal display end to end, in a detached tmux pane of a fixed size on a private tmux
# server: keys typed with send-keys, clicks written into the pane as xterm mouse reports, and the
# screen read with capture-pane and held to the expected screens in screens/ (the .e.txt ones
# with their attributes, from capture-pane -e). After every way out (the close mark, an error,
# INT, TERM, HUP) the terminal must be as it was: its modes, the main screen, no mouse reporting,
# a visible cursor. A run that stops while a form is on the screen, with its standard output and
# error on the terminal itself, must leave what it printed on the normal screen.
#
# Usage: tmux_screens.sh <bin dir> <screens dir> <test module dir>
# With QX_UPDATE_SCREENS=1 the screens are written instead of compared.
set -euo pipefail
export LC_ALL=C.UTF-8  # ${#s} counts characters, which are cells on these screens

bin=$(cd -- "$1" && pwd -P)
screens=$2
modules=$(cd -- "$3" && pwd -P)
if ! command -v tmux >/dev/null 2>&1; then
  echo "SKIP: tmux is not installed (tools/install-deps.sh installs it)"
  exit 77
fi

source "$(dirname -- "${BASH_SOURCE[0]}")/tmux_pane.sh"

# check NAME [-e]: the screen as the expected screen NAME.txt (NAME.e.txt with attributes). The
# display paints once per action, soon after it, so the screen is read until it matches.
check() {
  local name=$1 file
  shift
  file="$screens/$name.txt"
  [[ ${1:-} == -e ]] && file="$screens/$name.e.txt"
  if [[ ${QX_UPDATE_SCREENS:-} == 1 ]]; then
    sleep 0.5
    screen "$@" >"$file"
    return 0
  fi
  for _ in $(seq 50); do
    screen "$@" | cmp -s - "$file" && return 0
    sleep 0.1
  done
  fail "the screen is not $file"
  screen "$@" | diff -u --label expected --label actual "$file" - >&2 || true
}

# The demonstration and both dialogs at 100 x 32, then at 80 x 24.
start 100 32 "$bin/pickdemo" --display terminal
waitFor "Multi-Selection List Example"
check demo
click "Press for qx_selectTitledItems Demo"
waitFor "Multiple Selected Example"
check duopick_open
# Item 3 made current, then moved by the Add button's arrow, which shows its pressed face (in
# reverse) while the button is down.
click "│3 " 1
at=$(cellOf "▶")
set -- $at
T send-keys -t qx -l "$(printf '\033[<0;%d;%dM' "$1" "$2")"
check duopick_arrow_down -e
T send-keys -t qx -l "$(printf '\033[<0;%d;%dm' "$1" "$2")"
waitFor "│Testing"
check duopick_moved -e
click "Select All"
check duopick_select_all
click "Swap Lists"
check duopick_swap
T send-keys -t qx Tab Tab
check duopick_focus_ok -e
click "OK"
waitFor "Multi-Selection List Example"
check demo_after_ok
T resize-window -t qx -x 80 -y 24
check demo_80x24
click "Press for qx_selectItem Demo"
waitFor "Select One:"
check solopick_80x24 -e
# A double click on an item picks it, here in the older X10 form of mouse reports.
at=$(cellOf "│7 ")
set -- $at
clickX10At $(($1 + 1)) "$2"
clickX10At $(($1 + 1)) "$2"
waitFor "│7"
check demo_picked
# The main window's close mark ends the program.
click "[×]" 1
restored "the close mark" 0

# A form that cannot open the library shows a stop box; Enter dismisses it and the program ends.
mkdir -p "$work/empty"
start 100 32 "$bin/pickdemo" --display terminal --alias "QX_Utils=$work/empty"
waitFor "Library Error"
check message_box
T send-keys -t qx Enter
restored "the error path" 3

# A signal ends the program and gives the terminal back, and so does a crash.
for signal in INT TERM HUP SEGV; do
  start 100 32 "$bin/pickdemo" --display terminal
  waitFor "Multi-Selection List Example"
  if [[ $signal == INT ]]; then
    T send-keys -t qx C-c
    want=130
  else
    kill -s "$signal" "$(programPid pickdemo)"
    want=$((128 + $(kill -l "$signal")))
  fi
  restored "SIG$signal" "$want"
done

# A program that ignores SIGHUP, as under nohup, ends when its terminal goes away instead of
# waiting on it for ever.
ignoreHup=1
start 100 32 "$bin/pickdemo" --display terminal
waitFor "Multi-Selection List Example"
orphan=$(programPid pickdemo)
T kill-pane -t qx
for _ in $(seq 100); do [[ -s $work/status ]] && break; sleep 0.1; done
if [[ $(cat "$work/status" 2>/dev/null) != 4 ]]; then
  fail "a terminal that went away: exit status '$(cat "$work/status" 2>/dev/null)', not 4"
  kill -KILL "$orphan" 2>/dev/null || true
elif [[ $(cat "$work/err") != "pickdemo: lost the connection to the terminal" ]]; then
  fail "a terminal that went away: standard error reads '$(cat "$work/err")'"
fi
ignoreHup=

# qxpick draws on the terminal and prints the choice on its standard output, so that it pipes.
start 100 32 "$bin/qxpick" one --display terminal --title "Pick a fruit" apple banana cherry
waitFor "Pick a fruit"
check qxpick_one
at=$(cellOf "│banana")
set -- $at
clickAt $(($1 + 1)) "$2"
clickAt $(($1 + 1)) "$2"
restored "qxpick" 0
[[ $(cat "$work/out") == banana ]] || fail "qxpick printed '$(cat "$work/out")', not 'banana'"

# Where the locale is not UTF-8, lines, marks and the scroll bar are drawn in ASCII.
locale=C
start 100 32 "$bin/qxpick" one --display terminal --title "Pick a number" $(seq 30)
waitFor "Pick a number"
check qxpick_ascii
T send-keys -t qx Escape
restored "qxpick in ASCII" 1
locale=C.UTF-8

# The busy mark: in the title bar of the form on top while the pointer is busy at a paint, here
# while the message box of Work shows, and gone once the work is done.
start 100 32 "$bin/formrun" --display terminal --alias "Test=$modules" :Test:sample
waitFor "Work"
click "Work"
waitFor "Still working."
check sample_busy -e
T send-keys -t qx Enter
check sample_done -e
T send-keys -t qx Escape
restored "the sample form" 0
[[ $(cat "$work/out") == 'wait = ""' ]] || fail "formrun printed '$(cat "$work/out")', not 'wait = \"\"'"

# stops STATUS SCRIPT AFTER PROGRAM ARGS...: a script (lines apart by \n) that stops while a form
# is on the screen, run with standard output and error on the terminal itself. Afterwards the
# normal screen reads AFTER (lines apart by \n) above the shell's next line: what the run printed
# and why it stopped, each once, in order, and not lost with the forms' screen.
stops() {
  local want=$1 script=$2 after=$3
  shift 3
  printf '%b\n' "$script" >"$work/stop.script"
  onPane=1 start 100 32 "$@" --script "$work/stop.script"
  restored "the stop after '$script'" "$want"
  local seen
  seen=$(screen | sed '/^$/d')
  [[ $seen == "$(printf '%b\nshell again' "$after")" ]] ||
    fail "the stop after '$script' left this on the screen, not '$after':"$'\n'"$seen"
}
stops 1 'click #BUTTON8\nexpect Selected_Label.value "Chosen:"' \
  'pickdemo: line 2: expected Selected_Label.value = "Chosen:", found "Test Selected Title:"' \
  "$bin/pickdemo" --display terminal
stops 2 'click #BUTTON8' \
  'pickdemo: the script ended while Multiple_List_Selection_Dialog is still waiting' \
  "$bin/pickdemo" --display terminal
stops 2 'show title\nclick Nobody' \
  "title = \"Sample\"\nformrun: line 2: unknown object 'Nobody'" \
  "$bin/formrun" --display terminal --alias "Test=$modules" :Test:sample
stops 2 'click Warn' \
  'msgInfo "Sample" "Careful now."\nformrun: the script ended while a message box is open' \
  "$bin/formrun" --display terminal --alias "Test=$modules" :Test:sample
# A handler that throws ends the run as a stop does, with the terminal given back.
stops 5 'click Throw' 'formrun: uncaught exception: the handler gave up' \
  "$bin/formrun" --display terminal --alias "Test=$modules" :Test:thrower
# qxpick prints its transcript on standard error, which the terminal display covers just as well.
stops 1 'show title\nexpect title "Fruit"' \
  'title = "Pick a fruit"\nqxpick: line 2: expected title = "Fruit", found "Pick a fruit"' \
  "$bin/qxpick" one --display terminal --title "Pick a fruit" apple banana

# Too small a terminal: the one-line reason and status 2, before anything is drawn.
start 60 20 "$bin/pickdemo" --display terminal
restored "a small terminal" 2
grep -qF "pickdemo: the terminal is 60 x 20; the forms need at least 80 x 24" "$work/err" ||
  fail "a small terminal: standard error reads '$(cat "$work/err")'"

if (( failures > 0 )); then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all screens as expected"
