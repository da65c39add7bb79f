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

# matches FILE [CAPTURE-OPTION]: the screen reads as FILE.
matches() {
  local file=$1
  shift
  screen "$@" | cmp -s - "$file"
}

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
  within "$patience" matches "$file" "$@" && return 0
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
T send-keys -t "$pane" -l "$(printf '\033[<0;%d;%dM' "$1" "$2")"
check duopick_arrow_down -e
T send-keys -t "$pane" -l "$(printf '\033[<0;%d;%dm' "$1" "$2")"
waitFor "│Testing"
check duopick_moved -e
click "Select All"
check duopick_select_all
click "Swap Lists"
check duopick_swap
T send-keys -t "$pane" Tab Tab
check duopick_focus_ok -e
click "OK"
waitFor "Multi-Selection List Example"
check demo_after_ok
T resize-window -t "$pane" -x 80 -y 24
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
T send-keys -t "$pane" Enter
restored "the error path" 3

# A signal ends the program and gives the terminal back, and so does a crash.
for signal in INT TERM HUP SEGV; do
  start 100 32 "$bin/pickdemo" --display terminal
  waitFor "Multi-Selection List Example"
  if [[ $signal == INT ]]; then
    T send-keys -t "$pane" C-c
    want=130
  else
    kill -s "$signal" "$(programPid pickdemo)"
    want=$((128 + $(kill -l "$signal")))
  fi
  restored "SIG$signal" "$want"
done
# What the handler sends to give the terminal back has its padding worked out too.
start 80 24 env TERM=vt100 "$bin/qxpick" one --display terminal --title Padded apple banana
waitFor "Padded"
T send-keys -t qx C-c
restored "SIGINT on a VT100" 130
if screen | grep -qF '$<'; then fail "SIGINT on a VT100: the padding shows as text"; fi

# A program that ignores SIGHUP, as under nohup, ends when its terminal goes away instead of
# waiting on it for ever.
ignoreHup=1
start 100 32 "$bin/pickdemo" --display terminal
waitFor "Multi-Selection List Example"
orphan=$(programPid pickdemo)
T kill-pane -t "$pane"
within "$patience" test -s "$work/status" || true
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
T send-keys -t "$pane" Escape
restored "qxpick in ASCII" 1
locale=C.UTF-8

# The busy mark: in the title bar of the form on top while the pointer is busy at a paint, here
# while the message box of Work shows, and gone once the work is done.
start 100 32 "$bin/formrun" --display terminal --alias "Test=$modules" :Test:sample
waitFor "Work"
click "Work"
waitFor "Still working."
check sample_busy -e
T send-keys -t "$pane" Enter
check sample_done -e
T send-keys -t "$pane" Escape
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

# What shell users of qxpick meet in a terminal, one case a row: the pane's size, the environment
# the program gets, its words (as a shell reads them), what is done in the pane (steps apart by
# "; "), and what must follow. The steps: `wait TEXT` until the screen shows it; `keys K...` as
# send-keys names them; `type TEXT` and `bytes TEXT` (printf's escapes) written as they are;
# `click TEXT [DX]` on the first cell of TEXT; `drag TEXT ROWS` from the first cell of TEXT, that
# many rows down, with the button held. The checks: `screen NAME` (or `screen -e NAME`, with the
# attributes) against screens/NAME.txt; `out STATUS TEXT` the exit status and standard output;
# `err STATUS TEXT` the exit status and a piece of standard error.
tall=$(seq 1 100 | tr '\n' ' ')
cases=(
  # Smaller than 80 x 24: a view of the form that follows the focus, with a mark where there is more.
  "small_pane|60x20||qxpick many --title Small $tall|wait Small|screen small_pane"
  "small_pane_ok|60x20||qxpick many --title Small $tall|wait Small; keys Tab Tab|screen small_pane_ok"
  "small_pane_pick|60x20||qxpick many --title Small $tall|wait Small; click │1 1; keys Insert Enter|out 0 1"
  "one_in_small_pane|50x14||qxpick one --title Small $tall|wait Small; keys Tab|screen one_in_small_pane"
  # The keyboard alone finishes both dialogs: Enter is OK wherever the focus is, Alt and a letter
  # push a command, and the one-list dialog opens in its list with the first item current.
  "many_by_keys|80x24||qxpick many --title Keys --separator ' ' --selected b a b b c|wait Keys; keys M-a Enter|out 0 a b b c"
  "one_opens_in_list|80x24||qxpick one --title Keys apple banana cherry|wait Keys; keys Down Enter|out 0 banana"
  # Only where not even one row of a list shows is the terminal refused, before anything is drawn.
  "tiny_pane|30x8||qxpick one a b|wait shell again|err 2 qxpick: the terminal is 30 x 8; the form needs at least 46 x 5"
  # A decomposed accent stays on its letter, a tab shows as spaces, a long item ends in a mark.
  "marks_tabs_long|80x24||qxpick one --title Marks \$'cafe\\u0301 noir' \$'tab\\there' \$'x\\ty\\tz' \$'a very long item that runs on past the right edge of the list'|wait Marks|screen marks_tabs_long"
  "marks_tabs_long_ascii|80x24|LC_ALL=C|qxpick one --title Marks \$'cafe\\u0301 noir' \$'tab\\there' \$'a very long item that runs on past the right edge of the list'|wait Marks|screen marks_tabs_long_ascii"
  # NO_COLOR: no colours at all, the focus and the current item still shown.
  "no_color|80x24|NO_COLOR=1|qxpick many --title Plain --selected b a b c|wait Plain; click │a 1|screen -e no_color"
  # The platform look: the terminal's own colours throughout, as its palette has them.
  "platform_look|80x24|QX_LOOK=platform|qxpick many --title Desktop --selected b a b c|wait Desktop; keys Tab Tab|screen -e platform_look"
  # The scroll bar's thumb follows the pointer while the button is held.
  "thumb_drag|80x24||qxpick one --title Drag $tall|wait Drag; drag █ 6|screen thumb_drag"
  # The search line: what is typed, the counter, F3 to the next match.
  "search|80x24||qxpick one --title Find vim-common vim neovim zsh gvim|wait Find; keys C-f; type vim; keys F3|screen -e search"
  # Enter closes the search line on the item found, and a second Enter is OK.
  "search_enter|80x24||qxpick one --title Find vim-common vim neovim zsh gvim|wait Find; keys C-f; type vim; keys F3 Enter Enter|out 0 vim"
  "search_in_many|80x24||qxpick many --title Find vim-common vim neovim zsh gvim|wait Find; keys C-f; type ZS; keys Enter Insert Enter|out 0 zsh"
  # The Linux console's keys, read from its terminfo entry: F1 to F5 are no letters for type-ahead,
  # and Home and End move in the list.
  "linux_keys|80x24|TERM=linux|qxpick one --title Keys apple banana cherry|wait Keys; bytes \\e[4~; bytes \\e[[B; keys Enter|out 0 cherry"
  "linux_home|80x24|TERM=linux|qxpick one --title Keys apple banana cherry|wait Keys; bytes \\e[4~; bytes \\e[1~; bytes \\e[[C; keys Enter|out 0 apple"
  # The VT100's entry asks for padding after its cursor moves and attributes, which must not
  # show as text; it has no alternate screen either.
  "padded_terminal|80x24|TERM=vt100|qxpick one --title Padded apple banana cherry|wait Padded; keys Down|screen -e padded_terminal"
)

# drag TEXT ROWS: a press on the first cell of TEXT, the pointer moved ROWS rows down with the
# button held, and the release there, as SGR reports.
drag() {
  local at
  at=$(cellOf "$1") || { fail "nothing on the screen reads '$1'"; return 1; }
  set -- $at "$2"
  local to=$(($2 + $3))
  T send-keys -t "$pane" -l "$(printf '\033[<0;%d;%dM\033[<32;%d;%dM\033[<32;%d;%dM\033[<0;%d;%dm' \
    "$1" "$2" "$1" $(($2 + 1)) "$1" "$to" "$1" "$to")"
}

for row in "${cases[@]}"; do
  IFS='|' read -r name size environment words steps expect <<<"$row"
  eval "argv=($words)"
  argv[0]="$bin/${argv[0]}"
  # shellcheck disable=SC2206
  [[ -n $environment ]] && argv=(env $environment "${argv[@]}")
  start "${size%x*}" "${size#*x}" "${argv[@]}" --display terminal
  IFS=';' read -ra actions <<<"$steps"
  for action in "${actions[@]}"; do
    read -r verb rest <<<"$action"
    case $verb in
      wait) waitFor "$rest" || break ;;
      keys) T send-keys -t "$pane" $rest ;;
      type) T send-keys -t "$pane" -l "$rest" ;;
      bytes) T send-keys -t "$pane" -l "$(printf '%b' "$rest")" ;;
      click) click $rest ;;
      drag) drag $rest ;;
      *) fail "$name: no step '$verb'" ;;
    esac
  done
  read -r check rest <<<"$expect"
  case $check in
    screen) check ${rest#-e } $([[ $rest == -e* ]] && printf %s -e) ;;
    out | err)
      read -r want text <<<"$rest"
      restored "$name" "$want" || continue
      if [[ $check == out ]]; then
        [[ $(cat "$work/out") == "$text" ]] || fail "$name: the output is '$(cat "$work/out")', not '$text'"
      else
        grep -qF -- "$text" "$work/err" || fail "$name: standard error reads '$(cat "$work/err")'"
      fi
      ;;
  esac
done

if (( failures > 0 )); then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all screens as expected"
