#!/usr/bin/env bash
# Qt's VNC platform on a port that another program holds: the second program ends at once with
# status 2 and says so, instead of waiting on a screen that nobody can reach. The first qxpick
# holds the port (it waits on its dialog), and is stopped at the end.
# Usage: vnc_port.sh <qxpick>
set -euo pipefail
qxpick=$1
work=$(mktemp -d -t qxvnc.XXXXXX)
holder=""
cleanup() {
  [[ -n $holder ]] && kill "$holder" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf -- "$work"
}
trap cleanup EXIT

# A port of our own: the first one that the holder can listen on.
port=""
for try in $(seq 20); do
  candidate=$((20000 + ($$ * 7 + try * 131) % 20000))
  QT_QPA_PLATFORM="vnc:addr=127.0.0.1:port=$candidate" timeout 60 "$qxpick" one a b \
    >/dev/null 2>"$work/holder.err" </dev/null &
  holder=$!
  # Listening, or gone because the port was taken.
  for _ in $(seq 50); do
    kill -0 "$holder" 2>/dev/null || break
    (exec 3<>"/dev/tcp/127.0.0.1/$candidate") 2>/dev/null && { port=$candidate; break; }
    sleep 0.1
  done
  [[ -n $port ]] && break
  kill "$holder" 2>/dev/null || true
  wait "$holder" 2>/dev/null || true
  holder=""
done
[[ -n $port ]] || { echo "no port could be held for the test: $(cat "$work/holder.err")" >&2; exit 1; }

status=0
QT_QPA_PLATFORM="vnc:addr=127.0.0.1:port=$port" timeout 20 "$qxpick" one a b >"$work/out" 2>"$work/err" </dev/null \
  || status=$?
if (( status != 2 )); then
  echo "expected status 2 on a port in use, got $status; it said: $(cat "$work/err")" >&2
  exit 1
fi
grep -q "^qxpick: Qt's VNC platform cannot listen on its port (.*in use.*); name a free one" "$work/err" \
  || { echo "the message does not say that the port is in use: $(cat "$work/err")" >&2; exit 1; }
[[ ! -s $work/out ]] || { echo "something was printed on standard output: $(cat "$work/out")" >&2; exit 1; }
echo "vnc: a port in use ends qxpick with status 2: $(cat "$work/err")"
