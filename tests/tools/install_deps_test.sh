#!/usr/bin/env bash
# tools/install-deps.sh against fake dpkg-query, apt-get, sudo and cmake that come first on PATH:
# what each group asks apt-get for, that nothing is asked when everything is there, the message
# when apt-get is missing, and the CMake version check.
#
# Usage: install_deps_test.sh SOURCE-DIR
set -uo pipefail

script="$1/tools/install-deps.sh"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The fakes. dpkg-query reports a package installed when it is named in $FAKE_INSTALLED;
# apt-get writes its arguments to $FAKE_LOG; cmake reports $FAKE_CMAKE.
mkdir -p "$tmp/bin" "$tmp/bin-no-apt"
cat >"$tmp/bin/dpkg-query" <<'EOF'
#!/bin/bash
pkg=${!#}
[[ " $FAKE_INSTALLED " == *" $pkg "* ]] || { echo "dpkg-query: no packages found matching $pkg" >&2; exit 1; }
printf 'install ok installed'
EOF
cat >"$tmp/bin/apt-get" <<'EOF'
#!/bin/bash
echo "$*" >>"$FAKE_LOG"
EOF
cat >"$tmp/bin/sudo" <<'EOF'
#!/bin/bash
exec "$@"
EOF
cat >"$tmp/bin/cmake" <<'EOF'
#!/bin/bash
echo "cmake version $FAKE_CMAKE"
EOF
chmod +x "$tmp"/bin/*
# A system without apt-get: the same fakes but that one, and nothing else on PATH.
for tool in dpkg-query sudo cmake; do ln -s "$tmp/bin/$tool" "$tmp/bin-no-apt/$tool"; done
ln -s "$(command -v env)" "$tmp/bin/env"

# run NAME PATH-DIR INSTALLED GROUP...: runs the script, leaving its status in $status, standard
# output in $out, standard error in $err and what apt-get was asked to install in $asked.
run() {
  local dir=$2 installed=$3
  shift 3
  : >"$tmp/log"
  PATH="$dir" FAKE_INSTALLED="$installed" FAKE_LOG="$tmp/log" FAKE_CMAKE="${cmake_version:-3.25.1}" \
    "$BASH" "$script" "$@" >"$tmp/out" 2>"$tmp/err"
  status=$?
  out=$(<"$tmp/out")
  err=$(<"$tmp/err")
  asked=$(sed -n 's/^install -y --no-install-recommends //p' "$tmp/log")
}

has() { [[ " $1 " == *" $2 "* ]]; }

# Which packages each group asks for, from nothing installed. A group adds to "build"; a package
# that belongs to another group must not come along.
#   groups      must ask for                          must not ask for
cases=(
  "build|cmake ninja-build g++ qt6-base-dev|libgtest-dev xvfb libbenchmark-dev clang"
  "test|cmake qt6-base-dev libgtest-dev libgmock-dev xvfb xdotool imagemagick|libbenchmark-dev clang"
  "test bench|cmake libgtest-dev libbenchmark-dev|clang libclang-rt-14-dev zenity whiptail"
  "test bench peers|libbenchmark-dev tmux zenity dialog whiptail libxdamage-dev|clang"
  "fuzz|cmake clang libclang-rt-14-dev|libgtest-dev xvfb libbenchmark-dev"
  "|cmake libgtest-dev xvfb libbenchmark-dev clang|"
)
for case in "${cases[@]}"; do
  IFS='|' read -r groups want unwanted <<<"$case"
  # shellcheck disable=SC2086
  run groups "$tmp/bin" "" $groups
  (( status == 0 )) || fail "[$groups] status $status: $err"
  for pkg in $want; do has "$asked" "$pkg" || fail "[$groups] did not ask for $pkg (asked: $asked)"; done
  for pkg in $unwanted; do ! has "$asked" "$pkg" || fail "[$groups] asked for $pkg"; done
  [[ $out == "install-deps: installing $asked" ]] || fail "[$groups] said '$out' for '$asked'"
done

# Only what is missing is asked for.
run partly "$tmp/bin" "cmake g++" build
has "$asked" ninja-build || fail "[partly] did not ask for ninja-build"
! has "$asked" cmake && ! has "$asked" g++ || fail "[partly] asked for an installed package: $asked"

# Nothing asked, nothing said, when everything is there: what a full run asks for is installed.
run everything "$tmp/bin" ""
everything=$asked
run none-missing "$tmp/bin" "$everything"
(( status == 0 )) || fail "[none missing] status $status: $err"
[[ -z $(<"$tmp/log") && -z $out && -z $err ]] || fail "[none missing] ran apt-get or said something: $out $err"

# Without apt-get: the packages are named on standard error, nothing claims to install them.
run no-apt "$tmp/bin-no-apt" "cmake" build
(( status == 1 )) || fail "[no apt-get] status $status"
[[ -z $out ]] || fail "[no apt-get] said on standard output: $out"
[[ $err == *"ninja-build"*"qt6-base-dev"* && $err == *"apt-get is not available"* ]] ||
  fail "[no apt-get] message: $err"
has "$err" cmake && fail "[no apt-get] named the installed cmake: $err"

# An unknown group is a usage error.
run unknown "$tmp/bin" "" tests
(( status == 2 )) && [[ $err == *"unknown group 'tests'"* ]] || fail "[unknown group] status $status: $err"

# The CMake version that the presets need.
#   version  status
for case in "3.25.1 0" "3.25.0 0" "3.31.6 0" "4.0.2 0" "3.24.9 1" "3.18.4 1" "2.8.12 1"; do
  read -r cmake_version expected <<<"$case"
  run version "$tmp/bin" "$everything" build
  (( status == expected )) || fail "[cmake $cmake_version] status $status, expected $expected: $err"
  if (( expected == 1 )); then
    [[ $err == *"CMake $cmake_version is too old"*"3.25"* ]] || fail "[cmake $cmake_version] message: $err"
  fi
done
unset cmake_version

(( failures == 0 )) || { echo "$failures failures"; exit 1; }
echo "install-deps: all cases passed"
