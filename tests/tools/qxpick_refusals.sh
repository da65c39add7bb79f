#!/usr/bin/env bash
# What qxpick refuses, and how it says so: the status (2 for a usage error or no display, 3 for
# modules that cannot be opened), a message on standard error and nothing on standard output.
# Also the limit of what a list holds, --help and --version.
#
# Usage: qxpick_refusals.sh <qxpick> <toolkit version> <the toolkit's module folder>
set -uo pipefail
qxpick=$1 version=$2 modules=$3
source "$(dirname -- "${BASH_SOURCE[0]}")/check.sh"

printf 'click Selections.theList 1\nclick ok_button\n' >"$work/first"
printf 'click Available.theList 1\nclick Add_Button\nclick ok_button\n' >"$work/add_first"
headless=(--display headless --script "$work/first")

# The command line.
check 2 '' 'qxpick: say which dialog: qxpick many or qxpick one' "$qxpick" "${headless[@]}"
check 2 '' "qxpick: no dialog called 'pick'" "$qxpick" pick "${headless[@]}" a
check 2 '' 'qxpick: --selected belongs to qxpick many' "$qxpick" one --selected a "${headless[@]}" a
check 2 '' 'qxpick: --selected-from belongs to qxpick many' "$qxpick" one --selected-from=f "${headless[@]}" a
check 2 '' 'qxpick: --list-title belongs to qxpick one' "$qxpick" many --list-title T "${headless[@]}" a
check 2 '' 'qxpick: --order belongs to qxpick many' "$qxpick" one --order input "${headless[@]}" a
check 2 '' 'qxpick: --separator belongs to qxpick many' "$qxpick" one --separator , "${headless[@]}" a
check 2 '' "qxpick: --order takes list or input, not 'sorted'" "$qxpick" many --order sorted "${headless[@]}" a
check 2 '' 'qxpick: --separator and --null both say how the results are written' \
  "$qxpick" many -0 --separator , "${headless[@]}" a
check 2 '' 'qxpick: unknown option --frobnicate' "$qxpick" one --frobnicate "${headless[@]}" a
check 2 '' 'qxpick: --title needs a value' "$qxpick" one "${headless[@]}" a --title
check 2 '' 'qxpick: --null takes no value' "$qxpick" one --null=yes "${headless[@]}" a
check 2 '' "qxpick: --display takes headless, qt or terminal, not 'tv'" "$qxpick" one --display=tv a
check 2 '' 'qxpick: --display headless needs --script FILE' "$qxpick" one --display headless a
check 2 '' 'qxpick: cannot read the script' "$qxpick" one --display headless --script "$work/none" a

# No display to show the dialog on: the hint that every program gives.
nodisplay=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)
check 2 '' 'qxpick: no display to open a window on' "${nodisplay[@]}" "$qxpick" one a
check 2 '' "xvfb-run -a" "${nodisplay[@]}" "$qxpick" many a
# A mistake on the command line is told as such before any display is looked for.
check 2 '' 'qxpick: say which dialog' "${nodisplay[@]}" "$qxpick"
check 2 '' "qxpick: no dialog called 'both'" "${nodisplay[@]}" "$qxpick" both a
check 2 '' 'qxpick: --selected belongs to qxpick many' "${nodisplay[@]}" "$qxpick" one --selected x a
check 2 '' 'qxpick: 32768 items for the list' "${nodisplay[@]}" "$qxpick" one $(seq 32768)

# The toolkit's modules missing.
mkdir "$work/empty"
check 3 '' "qxpick: cannot open the toolkit's library :QX_Utils:QX_UTILS" \
  "$qxpick" one "${headless[@]}" --alias "QX_Utils=$work/empty" a
# The library without the dialogs: a dialog that cannot open is no cancel.
mkdir "$work/library_only"
ln -s "$modules/QX_UTILS.so" "$work/library_only/QX_UTILS.so"
check 3 '' "qxpick: cannot open the dialog: cannot open :QX_Utils:duopick: no module 'duopick'" \
  "$qxpick" many "${headless[@]}" --alias "QX_Utils=$work/library_only" a
check 3 '' "qxpick: cannot open the dialog: cannot open :qx_utils:solopick: no module 'solopick'" \
  "$qxpick" one "${headless[@]}" --alias "QX_Utils=$work/library_only" a

# As many items as a list holds are shown; one more is refused before any dialog opens.
seq 32767 >"$work/most"
seq 32768 >"$work/too_many"
input=$work/most
check 0 '1\n' '' "$qxpick" one "${headless[@]}"
check 0 '1\n' '' "$qxpick" many --display headless --script "$work/add_first"
input=$work/too_many
check 2 '' 'qxpick: more than 32,767 items for the list: a list holds at most 32,767' "$qxpick" one "${headless[@]}"
check 2 '' 'qxpick: more than 32,767 items for the Available list: a list holds at most 32,767' \
  "$qxpick" many "${headless[@]}"
check 2 '' 'qxpick: 32768 items for the list: a list holds at most 32,767' "$qxpick" one "${headless[@]}" $(seq 32768)
input=
printf 'click ok_button\n' >"$work/ok"
check 0 "$(<"$work/most")\n" '' "$qxpick" many --display headless --script "$work/ok" --selected-from "$work/most"
check 2 '' 'qxpick: more than 32,767 items for the Selected list: a list holds at most 32,767' \
  "$qxpick" many "${headless[@]}" --selected-from "$work/too_many" x
check 2 '' 'qxpick: more than 32,767 items for the Selected list: a list holds at most 32,767' \
  "$qxpick" many "${headless[@]}" --selected extra --selected-from "$work/most" x
# Select All puts both lists into one, so together they hold no more than one list. An item given
# with --selected leaves the Available list, and then counts once.
input=$work/most
check 2 '' 'qxpick: 32767 items for the Available list and 1 for the Selected list: the two lists together hold at most 32,767' \
  "$qxpick" many "${headless[@]}" --selected x
printf 'click Select_All\nexpect Selected.theList.list.count 32767\nclick cancel_button\n' >"$work/all"
check 1 '' '' "$qxpick" many --display headless --script "$work/all" --selected 5
input=

# A choice that cannot be written to standard output is no answer: status 2, and why.
"$qxpick" one "${headless[@]}" a >/dev/full 2>"$work/full_err"
rc=$?
[[ $rc -eq 2 ]] && grep -qF 'qxpick: cannot write the choice to standard output' "$work/full_err" ||
  { echo "FAIL: qxpick one >/dev/full: exit $rc, said: $(cat "$work/full_err")"; failures=$((failures + 1)); }

# --help prints the whole usage on standard output; --version the toolkit's version.
"$qxpick" --help >"$work/help" 2>"$work/help_err"
rc=$?
[[ $rc -eq 0 && ! -s $work/help_err ]] || { echo "FAIL: qxpick --help: exit $rc"; failures=$((failures + 1)); }
for piece in 'usage: qxpick many [OPTIONS] [ITEM...]' 'qxpick one  [OPTIONS] [ITEM...]' '-0, --null' \
  '--title TEXT' '--available-title TEXT' '--selected-title TEXT' '--selected ITEM' '--selected-from FILE' \
  '--list-title TEXT' '--text TEXT' '--ok-label TEXT' '--cancel-label TEXT' '--default-item ITEM' \
  '--order list|input' '--separator STR' 'Ctrl+F' '--display headless|qt|terminal' '--look design|platform' '--script FILE' '--alias NAME=DIR' '-h, --help' '--version' \
  'Exit status:'; do
  grep -qF -- "$piece" "$work/help" || { echo "FAIL: qxpick --help lacks '$piece'"; failures=$((failures + 1)); }
done
check 0 "qxpick (qxtoolkit) $version\n" '' "$qxpick" --version
check 0 "qxpick (qxtoolkit) $version\n" '' "$qxpick" one --version a

finish
