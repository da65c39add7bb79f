#!/usr/bin/env bash
# Runs one scripted test and compares its transcript to the expected one.
#
# Usage: run_script.sh <file.script> <build dir>
#
# The script's first line names the program and its arguments:
#   # run: PROGRAM ARGS...
# PROGRAM is looked up in <build dir>/bin. ARGS are split like a shell would
# split them (quotes group words, nothing is expanded), and these
# placeholders are replaced inside each argument:
#   @MODULES@      <build dir>/lib/qx/modules
#   @TESTMODULES@  <build dir>/tests/modules
#   @BIN@          <build dir>/bin
#   @BUILD@        <build dir>
#   @SRC@          the repository root
#   @TMP@          a fresh temporary folder, removed afterwards
# The program runs in @TMP@ with "--script <file.script>" appended, stdin from
# /dev/null and a 60 s limit. QX_RUN_IN, when set, holds words put before the
# program (split at blanks), such as a wrapper that gives it a terminal. Its stdout and stderr together, followed by a
# line "exit N", form the transcript. Those folders are written back as their
# placeholders in the transcript, so that it does not depend on where the
# build or the temporary folder is.
#
# The expected transcript is the .out file beside the script, or the file that QX_TRANSCRIPT
# names by its ending (QX_TRANSCRIPT=.trap.out: x.trap.out beside x.script), for scripts that
# print something else in another setting. With QX_UPDATE_TRANSCRIPTS=1 the transcript is
# written there instead.
set -euo pipefail

fail() {
  echo "run_script: $*" >&2
  exit 1
}

(( $# == 2 )) || fail "usage: run_script.sh <file.script> <build dir>"
[[ -f $1 ]] || fail "no such script: $1"
[[ -d $2 ]] || fail "no such build folder: $2"

script_dir=$(cd -- "$(dirname -- "$1")" && pwd -P)
script="$script_dir/$(basename -- "$1")"
build=$(cd -- "$2" && pwd -P)
src=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")/../.." && pwd -P)
expected="${script%.script}${QX_TRANSCRIPT:-.out}"

first_line=""
IFS= read -r first_line <"$script" || true
first_line=${first_line%$'\r'}
run_re='^#[[:space:]]*run:[[:space:]]*(.*)$'
[[ $first_line =~ $run_re ]] || fail "$script: the first line must be '# run: PROGRAM ARGS...'"
command_text=${BASH_REMATCH[1]}

# The runner's own files stay out of @TMP@, which belongs to the program.
work=$(mktemp -d -t qxscript.XXXXXX)
work=$(cd -- "$work" && pwd -P)
trap 'rm -rf -- "$work"' EXIT
tmp="$work/tmp"
mkdir -- "$tmp"

# xargs splits the text into words with shell-like quoting but without any
# expansion, which keeps the script from running arbitrary shell code.
printf '%s' "$command_text" | xargs -r printf '%s\0' >"$work/words" \
  || fail "$script: cannot split the run line: $command_text"
words=()
mapfile -t -d '' words <"$work/words"
(( ${#words[@]} > 0 )) || fail "$script: the run line names no program"

program=${words[0]}
[[ $program != */* ]] || fail "$script: PROGRAM must be a name in the build's bin folder, not a path: $program"
executable="$build/bin/$program"
[[ -x $executable ]] || fail "$script: $executable was not built"

# Longer folders come first so that a folder inside another keeps its own name.
names=(TMP TESTMODULES MODULES BIN BUILD SRC)
values=("$tmp" "$build/tests/modules" "$build/lib/qx/modules" "$build/bin" "$build" "$src")

args=()
for word in "${words[@]:1}"; do
  for i in "${!names[@]}"; do
    word=${word//"@${names[i]}@"/"${values[i]}"}
  done
  args+=("$word")
done
args+=(--script "$script")

raw="$work/raw"
transcript="$work/transcript"
status=0
read -r -a run_in <<<"${QX_RUN_IN:-}"
(cd -- "$tmp" && exec timeout --kill-after=5 60 "${run_in[@]}" "$executable" "${args[@]}") \
  </dev/null >"$raw" 2>&1 || status=$?

# The exit line always starts a line of its own, even after output that
# lacks a final newline.
if [[ -s $raw && $(tail -c 1 -- "$raw" | wc -l) -eq 0 ]]; then
  printf '\n' >>"$raw"
fi
printf 'exit %d\n' "$status" >>"$raw"

# Paths go back to their placeholders through ENVIRON, as awk -v would
# interpret backslashes in them.
for i in "${!names[@]}"; do
  export "QX_RS_NAME_$i=@${names[i]}@" "QX_RS_VALUE_$i=${values[i]}"
done
QX_RS_COUNT=${#names[@]} awk '
  {
    line = $0
    for (i = 0; i < ENVIRON["QX_RS_COUNT"] + 0; i++) {
      from = ENVIRON["QX_RS_VALUE_" i]
      to = ENVIRON["QX_RS_NAME_" i]
      out = ""
      while ((at = index(line, from)) > 0) {
        out = out substr(line, 1, at - 1) to
        line = substr(line, at + length(from))
      }
      line = out line
    }
    print line
  }
' "$raw" >"$transcript"

if [[ ${QX_UPDATE_TRANSCRIPTS:-} == 1 ]]; then
  cp -- "$transcript" "$expected"
  echo "run_script: wrote $expected"
  exit 0
fi

if [[ ! -f $expected ]]; then
  echo "run_script: $script has no expected transcript $expected" >&2
  echo "run_script: create it with QX_UPDATE_TRANSCRIPTS=1; this run printed:" >&2
  cat -- "$transcript" >&2
  exit 1
fi

if diff -u --label "expected ${expected#"$src/"}" --label "actual" -- "$expected" "$transcript"; then
  exit 0
fi
echo "run_script: transcript differs; the command was:$(printf ' %q' "$executable" "${args[@]}")" >&2
exit 1
