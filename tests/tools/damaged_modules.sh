#!/usr/bin/env bash
# A module file that the build did not finish, or that was damaged since, is refused as a module
# that cannot be opened (status 3, the reason on standard error), and the program ends cleanly:
# cut and padded back to its size with zeros at several places, a byte of its code changed, its end
# cut off, grown to 300 GB.
#
# Usage: damaged_modules.sh <bin folder> <test modules folder>
set -uo pipefail
bin=$1 modules=$2
source "$(dirname -- "${BASH_SOURCE[0]}")/check.sh"

printf 'click ok_button\n' >"$work/ok.script"
sample=$modules/sample.so
size=$(stat -c %s "$sample")

damaged() {  # NAME: a fresh folder holding sample.so, copied whole, for the caller to damage
  mkdir "$work/$1"
  cp -- "$sample" "$work/$1/sample.so"
  echo "$work/$1/sample.so"
}
pad_after() {  # FILE OFFSET: zeros from OFFSET to the end, the size unchanged
  dd if=/dev/zero of="$1" bs=1 seek="$2" count=$((size - $2)) conv=notrunc status=none
}

pad_after "$(damaged cut4096)" 4096
pad_after "$(damaged cut65536)" 65536
pad_after "$(damaged cuthalf)" $((size / 2))
# The byte a third of the way into the file's code, with every bit inverted, so that it differs
# whatever it was. (Bytes that the system loader never reads, such as debugging information, may
# change: strip and a debug split change them too.)
read -r code_offset code_size < <(readelf -lW "$sample" | awk '$1 == "LOAD" && $7 == "E" { print $2, $5; exit }')
at=$((code_offset + code_size / 3))  # readelf writes them in hexadecimal, 0x...
flipped=$(( 0xff ^ $(od -An -tu1 -j "$at" -N1 "$sample") ))
printf "\\x$(printf '%02x' "$flipped")" | dd of="$(damaged flipped)" bs=1 seek="$at" conv=notrunc status=none
truncate -s $((size - 40)) "$(damaged cutend)"
# Grown far past any module, with a hole where nothing is written: refused before it is read.
truncate -s 300G "$(damaged grown)"

for name in cut4096 cut65536 cuthalf flipped cutend grown; do
  check 3 '' "formrun: cannot open :Bad:sample: sample.so is not a loadable module: the file" \
    "$bin/formrun" --display headless --alias "Bad=$work/$name" --script "$work/ok.script" :Bad:sample
done
# The file it was made from opens.
check 0 'wait = "OK"\n' '' "$bin/formrun" --display headless --alias "Bad=$modules" --script "$work/ok.script" :Bad:sample

finish
