#!/usr/bin/env bash
# qxpick as a shell script uses it: the items from the arguments or from standard input, the
# user's choice on standard output byte for byte, the answer as the exit status. The user is a
# script on the headless display; its transcript goes to standard error.
#
# Usage: qxpick_picks.sh <qxpick> <qt|noqt: whether the build has the Qt display>
set -uo pipefail
qxpick=$1 qt=$2
source "$(dirname -- "${BASH_SOURCE[0]}")/check.sh"

# script NAME LINE...: writes the user's actions to $work/NAME.
script() {
  local name=$1
  shift
  printf '%s\n' "$@" >"$work/$name"
}
pick() { "$qxpick" "$1" --display headless --script "$work/$2" "${@:3}"; }
feed() {
  printf -- "$1" >"$work/input"
  input=$work/input
}

script many_second 'click Available.theList 2' 'click Add_Button' 'click ok_button'
script one_second 'click Selections.theList 2' 'click ok_button'
script all 'click Select_All' 'click ok_button'
script ok 'click ok_button'
script cancel 'click cancel_button'
script close 'close'

# A pick in each dialog, from the arguments and from standard input (the last line without its
# newline, and lines ended by \r\n).
check 0 'beta\n' '' pick many many_second alpha beta gamma
check 0 'beta\n' '' pick one one_second alpha beta gamma
feed 'alpha\nbeta\ngamma'
check 0 'beta\n' '' pick many many_second
check 0 'beta\n' '' pick one one_second
feed 'alpha\r\nbeta\r\ngamma\r\n'
check 0 'beta\n' '' pick many many_second
check 0 'beta\n' '' pick one one_second
input=

# NUL-ended items in and out; an item may then hold a newline.
feed 'one\0two\nlines\0three'
check 0 'two\nlines\0' '' pick many many_second -0
check 0 'two\nlines\0' '' pick one one_second --null
input=

# Items that a shell makes awkward: spaces, tabs, UTF-8, a leading dash after --, an empty one.
check 0 '-x\ntwo words\ntab\there\né ü\n\nzeta\n' '' \
  pick many all -- -x 'two words' $'tab\there' 'é ü' '' zeta
feed 'a\n\nb\n'
check 0 'a\n\nb\n' '' pick many all
check 0 '\n' '' pick one one_second
input=
check 0 '-x\n' '' pick one one_second -- -y -x
check 2 '' 'qxpick: unknown option -y' pick one one_second -y -x

# OK, Cancel and the window's close request. qxpick is always in keyboard mode, so the one-list
# dialog opens with its first item current, and OK at once picks it.
check 0 '' '' pick many ok alpha
check 1 '' '' pick many cancel alpha
check 1 '' '' pick many close alpha
check 0 'alpha\n' '' pick one ok alpha beta
check 0 'alpha\0' '' pick one ok --null alpha beta
check 1 '' '' pick one cancel alpha
check 1 '' '' pick one close alpha
script double 'dblclick Selections.theList 3'
check 0 'gamma\n' '' pick one double alpha beta gamma

# The Selected list at the start: --selected in order, then each --selected-from file.
printf 'from file\r\nsecond\n' >"$work/chosen"
check 0 'b\na\nfrom file\nsecond\n' '' pick many ok --selected b --selected=a --selected-from "$work/chosen" x y
printf 'nul one\0nul\ntwo\0' >"$work/chosen0"
check 0 'nul one\0nul\ntwo\0' '' pick many ok -0 --selected-from "$work/chosen0" x

# The items chosen at the start leave the Available list, one for each, so that none shows in
# both lists and Select All gives each item as often as it came in.
script divided 'expect Available.theList.items ["a", "b", "c"]' 'expect Selected.theList.items ["b"]' \
  'click Select_All' 'click ok_button'
check 0 'a\nb\nb\nc\n' '' pick many divided --selected b a b b c
check 0 'a\nb\nc\n' '' pick many all --selected b a b c
script kept_apart 'expect Available.theList.items ["a"]' 'expect Selected.theList.items ["x", "y"]' 'click ok_button'
check 0 'x\ny\n' '' pick many kept_apart --selected x --selected y a

# --order input: the chosen items in the order they came in, the items offered first, then
# those given only as chosen; the Selected list's own order otherwise.
check 0 'm\nz\nb\na\n' '' pick many all --selected m z b a
check 0 'z\nb\na\nm\n' '' pick many all --order input --selected m z b a
check 0 'b\na\nb\nc\n' '' pick many all --order=input --selected c b a b
check 0 'm\nz\nb\na\n' '' pick many all --order list --selected m z b a

# --separator: the chosen items on one line; nothing at all when none is chosen.
check 0 'c, a, b\n' '' pick many all --separator ', ' c a b
check 0 'ab\n' '' pick many all --separator '' a b
check 0 '' '' pick many ok --separator , a b
check 0 'c|b\n' '' pick many all --separator '|' --order input c b

# The buttons' captions, and a line of text, which the dialogs' designs have room for only in the
# window title.
script labels 'expect ok_button.button_text.value "Install"' 'expect cancel_button.button_text.value "Not now"' \
  'expect title " "' 'click ok_button'
check 0 '' '' pick many labels --ok-label Install --cancel-label 'Not now' a
check 0 'a\n' '' pick one labels --ok-label Install --cancel-label 'Not now' a
script text_only 'expect title "Choose the packages"' 'expect Available_Label.value "   Available:"' 'click ok_button'
check 0 '' '' pick many text_only --text 'Choose the packages' a
script text_and_title 'expect title "Install - Choose one"' 'expect Selections_Label.value "   Select One:"' \
  'click ok_button'
check 0 'a\n' '' pick one text_and_title --title Install --text 'Choose one' a

# --default-item: the item current at the start, scrolled into view (the last of the 18 rows in
# view); OK alone then answers it. An item that is not there leaves the dialog as it would be
# without it: the first item current, as qxpick opens the one-list dialog in keyboard mode.
script default_one 'expect Selections.theList.list.value "item 300"' 'expect Selections.theList.scroll (0, 67680)' \
  'click ok_button'
feed "$(printf 'item %d\\n' $(seq 500))"
check 0 'item 300\n' '' pick one default_one --default-item 'item 300'
input=
check 0 'a\n' '' pick one ok --default-item nothing a b
script default_many 'expect Available.theList.list.value "beta"' 'click Add_Button' 'click ok_button'
check 0 'beta\n' '' pick many default_many --default-item beta alpha beta gamma

# The keyboard alone in the two-list dialog: Down makes the first item current, Insert moves it,
# and Enter, with the focus still in the list, is OK.
script keys_many 'key VK_DOWN' 'key VK_INSERT' 'key VK_RETURN'
check 0 'alpha\n' '' pick many keys_many alpha beta gamma

# The search line in both dialogs: Enter closes it on the item found, and Enter again is OK.
script search_one 'search "vim"' 'expect Selections.theList.search.counter "1 of 3"' 'key VK_F3' \
  'key VK_RETURN' 'expect Selections.theList.search.open False' 'key VK_RETURN'
check 0 'vim\n' '' pick one search_one vim-common vim zsh neovim
script search_many 'search "NEO"' 'key VK_RETURN' 'key VK_INSERT' 'key VK_RETURN'
check 0 'neovim\n' '' pick many search_many vim-common vim zsh neovim

# The titled launcher: the titles given, the design's text for the others.
script titled_many 'expect title "Pick some"' 'expect Available_Label.value "   Available:"' \
  'expect Selected_Label.value "Chosen:"' 'click ok_button'
check 0 'kept\n' '' pick many titled_many --title 'Pick some' --selected-title Chosen: --selected kept
script captioned_many 'expect title " "' 'expect Available_Label.value "On offer:"' \
  'expect Selected_Label.value "   Selected:"' 'click ok_button'
check 0 '' '' pick many captioned_many --available-title 'On offer:' x
script titled_one 'expect title "Open which file?"' 'expect Selections_Label.value "   Select One:"' \
  'click Selections.theList 1' 'click ok_button'
check 0 'a.txt\n' '' pick one titled_one --title 'Open which file?' a.txt b.txt
script captioned_one 'expect title " "' 'expect Selections_Label.value "Files:"' 'click ok_button'
check 0 'a.txt\n' '' pick one captioned_one --list-title=Files: a.txt
# The plain launcher leaves the design as it is.
script plain 'expect title " "' 'expect Selections_Label.value "   Select One:"' 'click ok_button'
check 0 'a.txt\n' '' pick one plain a.txt

# No items at all: both dialogs open with empty lists, and OK in the one-list dialog gives the
# blank answer of a dialog accepted with nothing current.
script empty_many 'expect Available.theList.list.count 0' 'expect Selected.theList.list.count 0' 'click ok_button'
script empty_one 'expect Selections.theList.list.count 0' 'click ok_button'
check 0 '' '' pick many empty_many
check 0 '\n' '' pick one empty_one

# The script's transcript goes to standard error, so standard output holds only the result.
script shown 'show title' 'click ok_button'
check 0 'a\n' 'title = " "' pick one shown a
# A script that runs out while the dialog waits cannot go on.
script short 'click Selections.theList 1'
check 2 '' 'qxpick: the script ended while Single_List_Selection_Dialog is still waiting' pick one short a

# The same picks in real windows, on Qt's offscreen platform.
if [[ $qt == qt ]]; then
  onqt() { QT_QPA_PLATFORM=offscreen "$qxpick" "$1" --display=qt --script "$work/$2" "${@:3}"; }
  check 0 'beta\n' '' onqt many many_second alpha beta gamma
  check 0 'two\nlines\0' '' onqt one one_second -0 one $'two\nlines' three
  check 1 '' '' onqt one close alpha
  check 0 'vim\n' '' onqt one search_one vim-common vim zsh neovim
  check 0 'kept\n' '' onqt many titled_many --title 'Pick some' --selected-title Chosen: --selected kept
fi

finish
