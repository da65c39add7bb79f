#!/usr/bin/env bash
# The command line that every program shares, through formrun, pickdemo and the example
# application (which adds an option of its own): both spellings of an option with a value, the
# end of the options, --help, --version, refusals on standard error with status 2, and a body
# that runs without a display when the program allows it.
#
# Usage: program_options.sh <bin folder> <test modules folder> <toolkit version>
set -uo pipefail
bin=$1 modules=$2 version=$3
source "$(dirname -- "${BASH_SOURCE[0]}")/check.sh"

printf 'click ok_button\n' >"$work/ok.script"
printf 'click Available.theList 3\nclick Add_Button\nclick ok_button\n' >"$work/add.script"
formrun=$bin/formrun

# --opt=value and --opt value alike, and -- before a path.
check 0 'wait = "OK"\n' '' "$formrun" --display=headless --alias="Test=$modules" --script="$work/ok.script" :Test:sample
check 0 'wait = "OK"\n' '' "$formrun" --display headless --alias "Test=$modules" --script "$work/ok.script" -- :Test:sample
# After -- a word that looks like an option is a path.
check 3 '' "formrun: cannot open --display:" "$formrun" --display headless --script "$work/ok.script" -- --display
# An empty value is a value.
check 2 '' "--display takes headless, qt or terminal, not ''" "$formrun" --display= :Test:sample

# Refusals name what was wrong, on standard error only.
check 2 '' 'formrun: unknown option --frobnicate' "$formrun" --frobnicate :Test:sample
check 2 '' 'formrun: unknown option --frob' "$formrun" --frob=1 :Test:sample
check 2 '' 'formrun: unknown option -x' "$formrun" -x :Test:sample
check 2 '' 'formrun: --help takes no value' "$formrun" --help=yes
check 2 '' 'formrun: --script needs a value' "$formrun" --display headless :Test:sample --script
check 2 '' "formrun: --look takes design or platform, not 'shiny'" "$formrun" --look shiny :Test:sample
check 2 '' 'select_items: --basket needs a value' "$bin/select_items" --display headless --basket
check 2 '' 'pickdemo: takes no form path' "$bin/pickdemo" --display headless --script "$work/ok.script" :Test:sample

check 0 "formrun (qxtoolkit) $version\n" '' "$formrun" --version
check 0 "select_items (qxtoolkit) $version\n" '' "$bin/select_items" --version
# An application that gives its own version prints it, with the toolkit's.
check 0 "ticket_desk 0.3.0 (qxtoolkit $version)\n" '' "$bin/ticket_desk" --version

# --help lists the program's own options and arguments and every common one.
"$formrun" --help >"$work/help" 2>&1
for piece in 'usage: formrun [OPTIONS] PATH' 'PATH ' '--display headless|qt|terminal' 'default qt' '--script FILE' \
  '--alias NAME=DIR' '--look design|platform' '-h, --help' '--version'; do
  grep -qF -- "$piece" "$work/help" || { echo "FAIL: formrun --help lacks '$piece'"; failures=$((failures + 1)); }
done
"$bin/select_items" --help >"$work/help" 2>&1
grep -qF -- '--basket ITEM' "$work/help" || { echo "FAIL: select_items --help lacks --basket"; failures=$((failures + 1)); }

# The example's own option, read through the session, in both spellings and repeated.
check 0 'basket: Cheese Eggs Flour\n' '' "$bin/select_items" --display headless --script "$work/add.script" \
  --basket=Eggs --basket Flour

# Without any display the example carries on without its dialog; pickdemo cannot, and says why.
nodisplay=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)
check 0 'no display to shop on; basket: Eggs\n' '' "${nodisplay[@]}" "$bin/select_items" --basket Eggs
check 2 '' 'pickdemo: no display to open a window on' "${nodisplay[@]}" "$bin/pickdemo"
check 2 '' "xvfb-run -a" "${nodisplay[@]}" "$bin/pickdemo"

finish
