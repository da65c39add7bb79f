#!/usr/bin/env bash
# Runs the Qt application with the toolkit as a guest (examples/shop_window) under its script on
# the offscreen platform: it must print the basket that the script filled and end by itself,
# with status 0, once its window has closed after the dialog. What Qt says on standard error
# about the platform is the application's own business and is not checked.
# Usage: run_shop_window.sh <shop_window> <source dir>
set -euo pipefail
program=$1
script="$2/examples/shop_window/shop_window.script"
status=0
out=$(QT_QPA_PLATFORM=offscreen timeout --kill-after=5 60 "$program" --script "$script" </dev/null) || status=$?
expected="basket: Bread Milk"
if [[ $status -ne 0 || "$out" != "$expected" ]]; then
  echo "shop_window: expected '$expected' and status 0, got '$out' and status $status" >&2
  exit 1
fi
echo "shop_window ended with its window and printed: $out"
