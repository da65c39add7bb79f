#!/usr/bin/env bash
# Holds every source file of the toolkit to the way the layers' dependencies point
# (docs/architecture.md, "Dependencies point one way"): the runtime (host) includes no other layer;
# the script layer stands on the runtime alone; a display stands on the runtime and the script
# layer, never on another display or on program start-up, which alone knows every display; the
# library stands on the runtime, the dialogs on the library's header and the runtime; programs
# stand on start-up and what lies below it, never on a display, except a Qt application of its
# own, which has the toolkit as a guest through the Qt display's public header. Only the Qt
# display, start-up (which owns the programs' Qt application object) and such an application
# include Qt, only the Qt display talks to X, and only the terminal display includes curses.
#
# Every include is read, whatever its spelling: "qx/...", a name beside the file, a path with
# "../", or <...>. Each is resolved as the compiler would find it (beside the including file,
# then in the folders on the include path) to a file of the tree, whose layer must be the
# including file's own or one that its layer may use; a file under another layer's src/ folder
# is that layer's own and never allowed. An include in quotes that names no file of the tree
# cannot be checked and fails too. Every source file must belong to a layer.
#
# Usage: include_graph.sh <source root>
set -uo pipefail

(( $# == 1 )) || { echo "usage: include_graph.sh <source root>" >&2; exit 1; }
cd -- "$1" || exit 1

# Each layer's folder; a file belongs to the layer of the longest folder that holds it.
declare -A folder=(
  [host]=host [script]=host/script [headless]=host/headless [qt]=host/qt [terminal]=host/terminal
  [program]=tools/program [formrun]=tools/formrun [qxpick]=tools/qxpick
  [library]=library [dialogs_common]=dialogs/common [duopick]=dialogs/duopick
  [solopick]=dialogs/solopick [demo]=demo [examples]=examples [qt_application]=examples/shop_window
)
# The layers each layer may include, besides its own.
declare -A uses=(
  [host]=""
  [script]="host"
  [headless]="host script" [qt]="host script" [terminal]="host script"
  [program]="host script headless qt terminal"
  [library]="host"
  [dialogs_common]="host library"
  [duopick]="host library dialogs_common" [solopick]="host library dialogs_common"
  [formrun]="host script program"
  [qxpick]="host script program library duopick solopick"
  [demo]="host script program library"
  [examples]="host script program library"
  [qt_application]="host script qt library"
)
# Where the toolkit's sources lie: every file in them must belong to a layer.
roots=(host dialogs library demo tools examples)
# Who may include the headers of a window system or of a terminal library.
qt_users=" qt program qt_application "
x_users=" qt "
curses_users=" terminal "

for layer in "${!folder[@]}"; do
  [[ -d ${folder[$layer]} ]] || { echo "include_graph: the folder ${folder[$layer]} of $layer is missing" >&2; exit 1; }
done

# The folders on the include path: the layers' public include folders, their own src folders,
# the dialogs' folder (for "common/...", "duopick/...") and the root (for "demo/...").
search=()
while IFS= read -r dir; do search+=("$dir"); done < <(find "${roots[@]}" -type d -name include | sort)
while IFS= read -r dir; do search+=("$dir"); done < <(find "${roots[@]}" -type d -name src | sort)
search+=(dialogs .)

failures=0
complain() {
  printf 'FAIL: %s\n' "$1"
  failures=$((failures + 1))
}

# The layer of a file of the tree, in `found`: that of the longest layer folder that holds it,
# empty for none.
layer_of() {
  local path=$1 length=0 layer dir
  found=""
  for layer in "${!folder[@]}"; do
    dir=${folder[$layer]}
    if [[ $path == "$dir"/* ]] && (( ${#dir} > length )); then
      found=$layer
      length=${#dir}
    fi
  done
}

# A path from the root with its "." and ".." steps taken, in `normal`; empty when it leaves the
# tree.
normalize() {
  local IFS=/ step
  local -a steps=()
  for step in $1; do
    case $step in
      ""|.) ;;
      ..) (( ${#steps[@]} > 0 )) || { normal=""; return; }
          unset 'steps[${#steps[@]}-1]' ;;
      *) steps+=("$step") ;;
    esac
  done
  normal="${steps[*]}"
}

# The file of the tree that an include names, as a path from the root, in `target`; empty when
# there is none. Quoted names are looked for beside the including file first.
resolve() {
  local from=$1 name=$2 quoted=$3 dir
  local -a dirs=("${search[@]}")
  [[ $quoted == 1 ]] && dirs=("${from%/*}" "${dirs[@]}")
  target=""
  for dir in "${dirs[@]}"; do
    normalize "$dir/$name"
    [[ -n $normal && -f $normal ]] && { target=$normal; return; }
  done
}

# A header of a window system or terminal library, in `kind`: qt, x, curses, or empty for any
# other.
system_kind() {
  case $1 in
    Q*|Qt*/*) kind=qt ;;
    X11/*|xcb/*|xkbcommon/*) kind=x ;;
    curses.h|ncurses.h|term.h|termcap.h|unctrl.h|panel.h|ncurses/*|ncursesw/*) kind=curses ;;
    *) kind="" ;;
  esac
}

checked=0
while IFS= read -r file; do
  file=${file#./}
  layer_of "$file"
  layer=$found
  if [[ -z $layer ]]; then
    complain "$file belongs to no layer of this check; give its folder a layer and the layers it may use"
    continue
  fi
  checked=$((checked + 1))
  allowed=" $layer ${uses[$layer]} "
  while IFS= read -r line; do
    number=${line%%:*}
    text=${line#*:}
    if [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
      name=${BASH_REMATCH[1]} quoted=1
    elif [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<([^\>]+)\> ]]; then
      name=${BASH_REMATCH[1]} quoted=0
    else
      complain "$file:$number: an include that names no header this check can read: $text"
      continue
    fi
    resolve "$file" "$name" "$quoted"
    if [[ -z $target ]]; then
      if [[ $quoted == 1 ]]; then
        complain "$file:$number includes \"$name\", which names no file of the tree"
        continue
      fi
      system_kind "$name"
      case $kind in
        qt) [[ $qt_users == *" $layer "* ]] ||
              complain "$file:$number: $layer includes <$name>; only the Qt display and program start-up use Qt" ;;
        x) [[ $x_users == *" $layer "* ]] ||
              complain "$file:$number: $layer includes <$name>; only the Qt display talks to X" ;;
        curses) [[ $curses_users == *" $layer "* ]] ||
              complain "$file:$number: $layer includes <$name>; only the terminal display uses curses" ;;
      esac
      continue
    fi
    layer_of "$target"
    by=$found
    if [[ -z $by ]]; then
      complain "$file:$number includes $target, which belongs to no layer"
    elif [[ $by != "$layer" && $target == "${folder[$by]}"/src/* ]]; then
      complain "$file:$number: $layer includes $target, which is $by's own"
    elif [[ $allowed != *" $by "* ]]; then
      complain "$file:$number: $layer includes $target of $by"
    fi
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include' -- "$file")
done < <(find "${roots[@]}" -type f \( -name '*.cpp' -o -name '*.hpp' -o -name '*.h' -o -name '*.cc' \) | sort)

(( checked > 0 )) || { echo "include_graph: no source file found under ${roots[*]}" >&2; exit 1; }
if (( failures > 0 )); then
  echo "$failures include(s) point the wrong way"
  exit 1
fi
echo "every include of $checked files points the way the layers do"
