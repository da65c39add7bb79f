#!/usr/bin/env bash
# Every example of qxpick that its documents show, run as it is written there: the README's shell
# examples, the manual page's EXAMPLES and those of --help are read out of the files, each one is
# matched to a case below, and run by bash in a folder of its own, once answered with OK and once
# with Cancel, with `qxpick` on the PATH as the real program played by a script on the headless
# display. A changed example is tested as written; an example that no case knows fails, and so
# does a case that no example matches any more.
#
# Usage: qxpick_examples.sh <qxpick> <README.md> <qxpick.1>
set -uo pipefail
qxpick=$(realpath -- "$1") readme=$2 manual=$3
source "$(dirname -- "${BASH_SOURCE[0]}")/check.sh"

# The examples, each as one text (continued lines joined), apart by a line "--".
examples() {
  # The README: the shell block of "Using the dialogs from a shell", its examples apart by blank
  # lines, comments left out.
  awk '/^## Using the dialogs from a shell/ { section = 1 }
       section && /^```sh/ { block = 1; next }
       block && /^```/ { exit }
       block && /^[[:space:]]*#/ { next }
       block && /^$/ { if (text != "") print text "\n--"; text = ""; next }
       block { text = text (text == "" ? "" : "\n") $0 }
       END { if (text != "") print text "\n--" }' "$readme"
  # The manual page: each .nf block of EXAMPLES, with roff's \- and \e written as - and \.
  awk '/^\.SH EXAMPLES/ { section = 1; next }
       /^\.SH / { section = 0 }
       section && /^\.nf/ { block = 1; text = ""; next }
       section && block && /^\.fi/ { print text "\n--"; block = 0; next }
       section && block && /^\.(RS|RE)/ { next }
       section && block { gsub(/\\-/, "-"); gsub(/\\e/, "\\"); text = text (text == "" ? "" : "\n") $0 }' "$manual"
  # --help: the lines under "Examples:".
  "$qxpick" --help | awk '/^Examples:/ { block = 1; next } block && /^  / { sub(/^  /, ""); print $0 "\n--"; next } block { exit }'
}

# qxpick as the examples call it: the real one, with the user played by the script that
# $QX_EXAMPLE_USER names on the headless display, in place of any display the example asks for.
mkdir -p "$work/bin"
cat >"$work/bin/qxpick" <<EOF
#!/usr/bin/env bash
command=\$1
shift
words=()
while ((\$#)); do
  case \$1 in
    --) break ;;
    --display) shift 2; continue ;;
    --display=*) shift; continue ;;
  esac
  words+=("\$1")
  shift
done
exec "$qxpick" "\$command" --display headless --script "\$QX_EXAMPLE_USER" "\${words[@]}" "\$@"
EOF
# An editor that notes what it was asked to open.
printf '#!/usr/bin/env bash\nprintf "%%s\\n" "$@" >"$QX_SANDBOX/../edited"\n' >"$work/bin/editor"
chmod +x "$work/bin/qxpick" "$work/bin/editor"

user() {
  local name=$1
  shift
  printf '%s\n' "$@" >"$work/$name.user"
}
user first 'click Selections.theList 1' 'click ok_button'
user all 'click Select_All' 'click ok_button'
user ok 'click ok_button'
user cancel 'click cancel_button'
user packages 'expect ok_button.button_text.value "Install"' 'click Available.theList 3' 'click Add_Button' \
  'click Available.theList 1' 'click Add_Button' 'click ok_button'

# run EXAMPLE USER [AFTER]: the example in a fresh folder, $sandbox, answered by USER, then AFTER
# (a line that notes the variables the example set). Leaves $status, $out and $err.
run() {
  local example=$1 who=$2 after=${3:-}
  sandbox=$work/sandbox
  rm -rf -- "$sandbox" "$work/edited"
  mkdir -p "$sandbox"
  (cd "$sandbox" && setUp)
  status=0
  (cd "$sandbox" && QX_SANDBOX=$sandbox QX_EXAMPLE_USER="$work/$who.user" PATH="$work/bin:$PATH" EDITOR=editor \
    bash -c "$example"$'\n'"$after") </dev/null >"$work/out" 2>"$work/err" || status=$?
  out=$(cat "$work/out") err=$(cat "$work/err")
}

failed() {
  failures=$((failures + 1))
  printf 'FAIL: %s\n  example: %s\n  exit %s; standard output: %s\n  standard error: %s\n' "$1" "$example" \
    "$status" "$out" "$err"
}
expectRun() {  # WANT_STATUS WANT_OUT WHAT
  [[ $status == "$1" && $out == "$2" && -z $err ]] || failed "$3: wanted exit $1 and '$2'"
}

# The cases: a piece of text that finds the example, and what it must do on OK and on Cancel.
case_open_file() {
  setUp() { touch b.txt a.txt; }
  run "$example" first 'printf "%s" "$choice"'
  expectRun 0 a.txt "OK on the first file"
  if [[ $example == *EDITOR* ]]; then
    [[ $(cat "$work/edited" 2>/dev/null) == $'--\na.txt' ]] || failed "the editor did not get -- a.txt"
  fi
  run "$example" cancel 'echo not reached'
  expectRun 1 '' "Cancel"
  [[ ! -e $work/edited ]] || failed "Cancel still ran the editor"
}
case_install_list() {
  run "$example" ok
  [[ $status == 0 && $(cat "$sandbox/chosen.txt") == $'vim\ntmux' ]] || failed "OK: chosen.txt is not vim and tmux"
  run "$example" cancel
  [[ $status == 1 && ! -s $sandbox/chosen.txt ]] || failed "Cancel: chosen.txt is not empty"
}
case_remove_files() {
  setUp() { touch -- 'a b' -x $'new\nline' c; }
  run "$example" cancel
  expectRun 0 '' "Cancel removes nothing and says nothing"
  [[ $(find "$sandbox" -type f -printf x) == xxxx ]] || failed "Cancel removed files"
  run "$example" all
  expectRun 0 '' "OK on every file"
  [[ -z $(find "$sandbox" -type f) ]] || failed "OK left files behind"
}
case_dash_items() {
  run "$example" first
  expectRun 0 -v "OK on the first item"
  run "$example" cancel
  expectRun 1 '' "Cancel"
}
case_branch() {
  setUp() {
    git init -q -b main . && git -c user.name=t -c user.email=t@example.org commit -q --allow-empty -m start &&
      git branch feature
  }
  run "$example" first 'printf "%s" "$branch"'
  expectRun 0 feature "OK on the first branch"
  run "$example" cancel
  expectRun 1 '' "Cancel"
}
case_packages() {
  run "$example" packages 'printf "%s" "$packages"'
  expectRun 0 'vim git' "OK on git and vim, in the order offered"
  run "$example" cancel 'echo not reached'
  expectRun 1 '' "Cancel"
}
case_colours() {
  run "$example" all 'printf "%s" "$colours" | tr "\n" " "'
  expectRun 0 'blue red green yellow' "OK after Select All"
  run "$example" cancel
  expectRun 1 '' "Cancel"
}
case_theme() {
  run "last=dark; $example" ok 'printf "%s" "$theme"'
  expectRun 0 dark "OK on the item current at the start"
  run "last=dark; $example" cancel
  expectRun 1 '' "Cancel"
}
cases=(
  'ls | qxpick one --title "Open which file?"' open_file
  'qxpick many --selected vim --selected tmux' install_list
  'find . -type f -print0 | qxpick many -0' remove_files
  'qxpick one -- -v --verbose -q' dash_items
  'git branch' branch
  'qxpick many --order input --separator' packages
  'qxpick many --selected blue' colours
  'qxpick one --default-item' theme
)

declare -A used
count=0
example=
while IFS= read -r line; do
  if [[ $line != -- ]]; then
    example+=${example:+$'\n'}$line
    continue
  fi
  count=$((count + 1))
  found=
  for ((i = 0; i < ${#cases[@]}; i += 2)); do
    [[ $example == *"${cases[i]}"* ]] || continue
    found=${cases[i + 1]}
    used[$found]=1
    setUp() { :; }
    "case_$found"
    break
  done
  [[ -n $found ]] || { failures=$((failures + 1)); printf 'FAIL: no case runs this example:\n%s\n' "$example"; }
  example=
done < <(examples)

for ((i = 1; i < ${#cases[@]}; i += 2)); do
  [[ -n ${used[${cases[i]}]:-} ]] || { failures=$((failures + 1)); echo "FAIL: no example any more for the case ${cases[i]}"; }
done
echo "$count examples run"
finish
