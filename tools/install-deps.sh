#!/usr/bin/env bash
# Installs the Debian packages that the project needs, and only those that are missing.
#
# Usage: install-deps.sh [GROUP...]
#
# Every run installs the group "build"; each GROUP named adds its own packages, and with no GROUP
# every group is installed. The make targets ask for what they need:
#   build  building the toolkit and running the demonstration   make demo
#   test   what the tests add (the default build compiles them)  make build, make test,
#                                                                make pictures
#   bench  what the benchmarks add                               make bench (with test)
#   peers  the programs qxpick is compared with, and what the    make bench-peers (with test
#          comparison needs to watch them                        and bench)
#   fuzz   what fuzzing adds                                     make fuzz
# A new package goes into the group of the first target that needs it.
set -euo pipefail

group_build=(
  cmake ninja-build g++ make
  qt6-base-dev qt6-base-private-dev libxcb1-dev libncurses-dev pkgconf
  fonts-liberation2 fonts-dejavu-core fontconfig
)
group_test=(
  libgtest-dev libgmock-dev
  xvfb xauth xdotool x11-utils imagemagick openbox
  weston qt6-wayland
  tmux git
  dbus-daemon at-spi2-core python3-gi gir1.2-atspi-2.0 orca
)
group_bench=(
  libbenchmark-dev
)
group_peers=(
  zenity dialog whiptail
  libx11-dev libxdamage-dev
)
group_fuzz=(
  clang libclang-rt-14-dev
)
all_groups=(build test bench peers fuzz)

# The build presets need this CMake or newer.
cmake_needed=3.25

say() { echo "install-deps: $*" >&2; }

requested=("$@")
(( $# > 0 )) || requested=("${all_groups[@]}")
wanted=(build)
for group in "${requested[@]}"; do
  case " ${all_groups[*]} " in
    *" $group "*) [[ $group == build ]] || wanted+=("$group") ;;
    *) say "unknown group '$group'; the groups are: ${all_groups[*]}"; exit 2 ;;
  esac
done

packages=()
for group in "${wanted[@]}"; do
  declare -n list="group_$group"
  packages+=("${list[@]}")
  unset -n list
done

if ! command -v dpkg-query >/dev/null 2>&1; then
  say "dpkg-query is not available, so nothing was checked or installed; this needs the" \
      "Debian packages ${packages[*]} (or what your system calls them)"
else
  missing=()
  for pkg in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
    [[ $status == "install ok installed" ]] || missing+=("$pkg")
  done

  if (( ${#missing[@]} > 0 )); then
    if ! command -v apt-get >/dev/null 2>&1; then
      say "these packages are missing: ${missing[*]}"
      say "apt-get is not available here; install them with your system's package manager and try again"
      exit 1
    fi
    if (( EUID == 0 )); then
      as_root=()
    elif command -v sudo >/dev/null 2>&1; then
      as_root=(sudo)
    else
      say "these packages are missing: ${missing[*]}; run this script as root or install sudo"
      exit 1
    fi
    echo "install-deps: installing ${missing[*]}"
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
      apt-get install -y --no-install-recommends "${missing[@]}"
  fi
fi

# An older CMake stops at the presets with a message that does not say what is wrong.
if command -v cmake >/dev/null 2>&1; then
  version=$(cmake --version | { read -r _ _ v _; echo "${v:-0}"; })
  IFS=. read -r major minor _ <<<"$version"
  IFS=. read -r need_major need_minor <<<"$cmake_needed"
  if (( ${major:-0} < need_major || (${major:-0} == need_major && ${minor:-0} < need_minor) )); then
    say "CMake $version is too old: the build presets need CMake $cmake_needed or newer"
    exit 1
  fi
fi
