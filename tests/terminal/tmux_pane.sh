# Shared by the tmux tests of the terminal display; sourced, not run. A program runs in a
# detached tmux pane of a fixed size on a private tmux server, one server per run; the test types
# keys with send-keys, writes clicks into the pane as xterm mouse reports, reads the screen with
# capture-pane, and checks after the exit that the terminal is as it was. The file sourcing this
# counts failures with `fail` and has a fresh folder in $work, removed on exit with the server.
#
# The tests wait for states, never for times: each wait looks again every tenth of a second until
# what it waits for holds, for at most $patience seconds, which a loaded machine needs at times
# (ctest runs these beside every other test) and which a passing run never spends.

work=$(mktemp -d -t qxtmux.XXXXXX)
# Each run gets a server of its own, since a new one on the socket of a server that is still
# going away may be refused.
runs=0
socket="qxterm-$$-0"
T() { tmux -L "$socket" -f "$work/tmux.conf" "$@"; }
cleanup() {
  T kill-server >/dev/null 2>&1 || true
  rm -rf -- "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP
# No status line: the pane is the whole window.
printf 'set -g status off\n' >"$work/tmux.conf"

patience=60

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# The pane runs the program under a shell that notes the terminal's modes before and after, and
# the exit status, and then stays, so that the screen after the exit can be read. The program's
# standard output and error go to files, or with QX_ON_PANE stay on the terminal.
cat >"$work/run.sh" <<'RUN'
trap true INT
[[ -n ${QX_IGNORE_HUP:-} ]] && trap '' HUP
ulimit -c 0  # the crash below leaves no core file behind
stty -g >"$QX_WORK/stty.before"
if [[ -n ${QX_ON_PANE:-} ]]; then
  "$@"
else
  "$@" >"$QX_WORK/out" 2>"$QX_WORK/err"
fi
status=$?
stty -g >"$QX_WORK/stty.after"
# The status comes last, whole, since the test reads everything once it is there.
echo $status >"$QX_WORK/status.new"
mv "$QX_WORK/status.new" "$QX_WORK/status"
echo "shell again"
exec sleep 600
RUN

# within SECONDS COMMAND [ARGS...]: until COMMAND succeeds, for at most SECONDS.
within() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.1
  done
}

# The pane that the test types into and reads, by its id: a name such as the session's would also
# match a window whose name begins with it, a window of another program's, while tmux names it
# after the command it started.
pane=

# start COLS ROWS PROGRAM ARGS..., in the locale $locale
locale=C.UTF-8
start() {
  local cols=$1 rows=$2
  shift 2
  T kill-server >/dev/null 2>&1 || true
  runs=$((runs + 1))
  socket="qxterm-$$-$runs"
  rm -f -- "$work/status" "$work/out" "$work/err"
  local command="QX_WORK=$work QX_IGNORE_HUP=${ignoreHup:-} QX_ON_PANE=${onPane:-} bash $work/run.sh"
  for word in "$@"; do command+=" $(printf '%q' "$word")"; done
  pane=$(T new-session -d -P -F '#{pane_id}' -s qx -x "$cols" -y "$rows" -e LC_ALL="$locale" "$command")
}

screen() { T capture-pane -p -t "$pane" "$@"; }

shows() { screen | grep -qF -- "$1"; }

# waitFor TEXT: until the screen shows TEXT.
waitFor() {
  within "$patience" shows "$1" && return 0
  fail "the screen never showed '$1'"
  screen >&2
  return 1
}

# The cell (from 1) where TEXT first shows: its first character.
cellOf() {
  local row=0 line
  while IFS= read -r line; do
    row=$((row + 1))
    if [[ $line == *"$1"* ]]; then
      local before=${line%%"$1"*}
      echo "$((${#before} + 1)) $row"
      return 0
    fi
  done < <(screen)
  return 1
}

# A click of the left button at a cell (from 1), as an SGR (1006) report, or an X10 one.
clickAt() {
  T send-keys -t "$pane" -l "$(printf '\033[<0;%d;%dM\033[<0;%d;%dm' "$1" "$2" "$1" "$2")"
}
clickX10At() {
  local b c r
  b=$(printf '\\%03o' 32) c=$(printf '\\%03o' $(($1 + 32))) r=$(printf '\\%03o' $(($2 + 32)))
  local release
  release=$(printf '\\%03o' 35)
  T send-keys -t "$pane" -l "$(printf "\\033[M$b$c$r\\033[M$release$c$r")"
}
# click TEXT [DX]: a click on the first cell of TEXT (moved DX cells to the right).
click() {
  local at
  at=$(cellOf "$1") || { fail "nothing on the screen reads '$1'"; return 1; }
  set -- $at "${2:-0}"
  clickAt $(($1 + $3)) "$2"
}

# The pane's alternate screen, mouse reporting, SGR mouse reporting and cursor, each 1 or 0.
flags() { T display-message -p -t "$pane" '#{alternate_on} #{mouse_any_flag} #{mouse_sgr_flag} #{cursor_flag}'; }

# After the program's exit: the status, and a terminal that is back to what it was.
restored() {
  local what=$1 want=$2
  within "$patience" test -s "$work/status" || { fail "$what: the program did not end"; return 1; }
  [[ $(cat "$work/status") == "$want" ]] || fail "$what: exit status $(cat "$work/status"), not $want"
  cmp -s "$work/stty.before" "$work/stty.after" ||
    fail "$what: the terminal's modes were not restored: $(cat "$work/stty.before") became $(cat "$work/stty.after")"
  local now
  now=$(flags)
  [[ $now == "0 0 0 1" ]] || fail "$what: alternate screen, mouse, SGR mouse, cursor are '$now', not '0 0 0 1'"
  waitFor "shell again" || true
}

programPid() { pgrep -P "$(T display-message -p -t "$pane" '#{pane_pid}')" -x "$1"; }
