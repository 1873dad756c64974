#!/usr/bin/env bash
# Builds the libFuzzer targets with clang under ASan+UBSan and runs each one for a while.
# Usage: scripts/fuzz.sh [SECONDS_PER_TARGET]   (default 30)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-30}
"$root/scripts/setup.sh"
build=$root/build-fuzz
CC=clang CXX=clang++ "$root/scripts/build.sh" "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQL_SANITIZE=ON -DQL_BUILD_FUZZ=ON -DQL_BUILD_GUI=OFF -DQL_BUILD_SFX=OFF \
  -DQL_BUILD_TESTS=OFF -DQL_BUILD_BENCH=OFF
shopt -s nullglob
targets=("$build"/bin/fuzz_*)
if ((${#targets[@]} == 0)); then echo "fuzz: no targets"; exit 0; fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work
for t in "${targets[@]}"; do
  name=$(basename "$t")
  corpus=$work/$name
  mkdir -p "$corpus"
  seeds=$root/fuzz/corpus/${name#fuzz_}
  [ -d "$seeds" ] && cp -r "$seeds"/. "$corpus"/
  echo "fuzz: $name for ${seconds}s"
  "$t" -max_total_time="$seconds" -print_final_stats=0 "$corpus" > "$work/$name.log" 2>&1 || {
    tail -50 "$work/$name.log"; echo "fuzz: $name found a fault"; exit 1; }
done
echo "fuzz: all targets clean"
