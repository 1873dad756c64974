#!/usr/bin/env bash
# Installs every Debian package that building, testing and benchmarking Quenderlock needs.
# Idempotent: packages already present are skipped, and apt is not touched when nothing is missing.
set -euo pipefail

packages=(
  # toolchain
  cmake ninja-build g++ pkg-config clang libclang-rt-14-dev
  # tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  # references used only by tests and benchmarks
  libcrypto++-dev libbotan-2-dev age
  # qrypt2's authenticated encryption (libcrypto), a product dependency
  libssl-dev
  # utility library
  libblkid-dev
  # desktop program
  qt6-base-dev qt6-base-dev-tools libtinyxml-dev libvorbis-dev libsdl2-dev libx11-dev
  xvfb xauth
  # the fonts the main window names (Arial's metrics), and driving and photographing it in tests
  fonts-liberation2 xdotool imagemagick
  # self-extracting stub and its tests
  g++-mingw-w64-x86-64 xz-utils wine64
  # file-manager extension tests: checking the action files it writes
  desktop-file-utils
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "setup: all packages present"
fi
