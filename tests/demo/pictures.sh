#!/usr/bin/env bash
# Takes the README's pictures as `make pictures` does, in a temporary folder, and checks that the
# program ended with status 0 and wrote each picture.
#
# Usage: pictures.sh <build dir> <pictures script>
set -euo pipefail

(( $# == 2 )) || { echo "usage: pictures.sh <build dir> <pictures script>" >&2; exit 1; }
build=$(cd -- "$1" && pwd -P)
script=$(cd -- "$(dirname -- "$2")" && pwd -P)/$(basename -- "$2")

work=$(mktemp -d -t qxpictures.XXXXXX)
trap 'rm -rf -- "$work"' EXIT

status=0
(cd -- "$work" && timeout --kill-after=5 60 "$build/bin/pickdemo" --display qt --script "$script") || status=$?
if (( status != 0 )); then
  echo "pictures: pickdemo ended with status $status" >&2
  exit 1
fi
for picture in duopick.png solopick.png pickdemo.png; do
  if [[ ! -s $work/$picture ]]; then
    echo "pictures: $picture was not written" >&2
    exit 1
  fi
done
