#!/usr/bin/env bash
# Installs the Debian packages Quenderlock needs. Usage: scripts/setup.sh [--programs]
#   --programs  only what building and running the two programs needs (scripts/run.sh)
#   (default)   everything: the programs, the tests, the benchmarks and the Windows SFX stub
#               (scripts/test.sh)
# Idempotent: packages already present are skipped, and apt is not touched when nothing is missing.
set -euo pipefail

# Building and running the desktop program and quenderlock-cli.
program_packages=(
  # toolchain
  cmake ninja-build g++ pkg-config
  # qrypt2's authenticated encryption and the authenticated format's Poly1305 (libcrypto), a
  # product dependency
  libssl-dev
  # utility library
  libblkid-dev
  # the authenticated format's key derivation (Argon2id) and MACs
  libsodium-dev
  # desktop program
  qt6-base-dev qt6-base-dev-tools libtinyxml-dev libvorbis-dev libsdl2-dev libx11-dev
  # skins: the window's shape goes to the X server as a bitmap (SHAPE extension)
  libxext-dev
  # the quick-restore hotkey's key grab
  libxcb1-dev
  # the fonts the main window and the shipped skins name
  fonts-liberation2 fonts-dejavu-core
  # file association and start at logon: the desktop's own tools
  xdg-utils desktop-file-utils shared-mime-info
  # the Windows stub of self-extracting programs (Create SFX, quenderlock-cli --sfx)
  g++-mingw-w64-x86-64 xz-utils
)

# Only for tests, benchmarks and the Windows self-extracting stub.
test_packages=(
  # fuzzing and the sanitizers' runtime
  clang libclang-rt-14-dev
  # tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  # references used only by tests and benchmarks
  libcrypto++-dev libbotan-2-dev age
  # driving and photographing the desktop program on an X server of its own
  xvfb xauth xdotool imagemagick
  # tray tests: trayer hosts the tray icon, xmessage (x11-utils) holds the focus
  trayer x11-utils
  # the end of the session under test: a logind mock (python3-dbusmock) on a private D-Bus bus
  python3-dbusmock dbus-daemon dbus-bin
  # the user service for log off and shut down is checked with systemd-analyze verify
  systemd
  # file association tests: xdg-mime's file-type query on a generic desktop
  libfile-mimeinfo-perl
  # running self-extracting programs in their tests
  wine64
  # file-manager extension tests: checking the action files it writes; GLib's own key-file
  # reader and argument parser read them back (python3-gi)
  desktop-file-utils python3-gi
  # the swap switch's polkit action is checked against polkit's DTD (polkitd) with xmllint
  polkitd libxml2-utils
  # the Debian package's own checks (scripts/package_check.sh)
  lintian
)

packages=("${program_packages[@]}")
[[ "${1:-}" == "--programs" ]] || packages+=("${test_packages[@]}")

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
