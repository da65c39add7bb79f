# Shared by the shell-level tests of the programs; sourced, not run. Each case runs a program and
# checks its exit status, its standard output byte for byte and its standard error.
#
#   check STATUS OUT ERR COMMAND...
#
# OUT is a printf format for the exact standard output (so "\0" and "\n" can be written); ERR is
# a piece that standard error must contain, or "" when it must be empty. Standard input comes
# from the file $input when it is set, else from /dev/null. The file sources this leaves a fresh
# folder in $work, removed on exit, and `finish` ends the test with the count of failures.

work=$(mktemp -d -t qxtools.XXXXXX)
trap 'rm -rf -- "$work"' EXIT
failures=0
input=

check() {
  local status=$1 out=$2 err=$3
  shift 3
  local rc=0
  "$@" <"${input:-/dev/null}" >"$work/stdout" 2>"$work/stderr" || rc=$?
  # shellcheck disable=SC2059
  printf -- "$out" >"$work/wanted"
  local said
  said=$(cat "$work/stderr")
  local wrong=()
  ((rc == status)) || wrong+=("exit $rc, wanted $status")
  cmp -s "$work/stdout" "$work/wanted" || wrong+=("standard output differs")
  if [[ -z $err ]]; then
    [[ -z $said ]] || wrong+=("standard error should be empty")
  else
    [[ $said == *"$err"* ]] || wrong+=("standard error lacks: $err")
  fi
  if ((${#wrong[@]})); then
    failures=$((failures + 1))
    printf 'FAIL: %s\n' "$*"
    printf '  %s\n' "${wrong[@]}"
    printf '  standard output:\n'
    od -c "$work/stdout" | head -n 20 | sed 's/^/    /'
    printf '  wanted:\n'
    od -c "$work/wanted" | head -n 20 | sed 's/^/    /'
    printf '  standard error:\n'
    printf '%s\n' "$said" | sed 's/^/    /'
  fi
}

finish() {
  if ((failures > 0)); then
    echo "$failures case(s) failed"
    exit 1
  fi
  echo "all cases passed"
}
