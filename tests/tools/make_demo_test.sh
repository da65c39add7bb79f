#!/usr/bin/env bash
# make demo with no display, in a fresh copy of the source tree: it must stop with status 2 and
# the xvfb-run hint on standard error before it installs, configures or builds anything.
#
# Usage: make_demo_test.sh SOURCE-DIR
set -uo pipefail

src=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

tar -C "$src" --exclude='./build*' --exclude='./.git' -cf - . | tar -C "$tmp" -xf - ||
  fail "could not copy the source tree"
# apt-get and cmake first on PATH record that they were called, which they must not be.
mkdir "$tmp/fakebin"
for tool in apt-get dpkg-query cmake sudo; do
  printf '#!/bin/sh\necho "%s $*" >>"%s/called"\n' "$tool" "$tmp" >"$tmp/fakebin/$tool"
  chmod +x "$tmp/fakebin/$tool"
done

# The make that runs this test must not hand its job server or options to the make under test.
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u MAKEFLAGS -u MFLAGS -u MAKELEVEL \
  PATH="$tmp/fakebin:$PATH" make -C "$tmp" --no-print-directory demo >"$tmp/out" 2>"$tmp/err" </dev/null
status=$?

(( status == 2 )) || fail "status $status, expected 2; it said: $(cat "$tmp/out" "$tmp/err")"
grep -q "xvfb-run -a make demo" "$tmp/err" || fail "no xvfb-run hint on standard error: $(cat "$tmp/err")"
[[ ! -s $tmp/out ]] || fail "it wrote to standard output: $(cat "$tmp/out")"
[[ ! -e $tmp/called ]] || fail "it ran $(cat "$tmp/called")"
[[ ! -e $tmp/build ]] || fail "it made a build folder"
echo "make demo: refused without a display, built nothing"
