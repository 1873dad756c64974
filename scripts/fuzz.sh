#!/usr/bin/env bash
# Builds the libFuzzer targets with clang under ASan+UBSan and runs each of them.
# Usage:
#   scripts/fuzz.sh [SECONDS_PER_TARGET]   quick run of every target from its seeds (default 30)
#   scripts/fuzz.sh --campaign HOURS       all targets in turn, sharing HOURS between them; what
#                                          they find that adds coverage is merged into
#                                          fuzz/corpus/<target> (commit it)
# Each target reports its executions, executions per second and coverage. A target that finds a
# fault stops the run; its input is kept (the path is printed) to become a regression input in
# fuzz/corpus/<target> once fixed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
campaign=0
seconds=30
if [[ "${1:-}" == "--campaign" ]]; then
  campaign=1
  hours=${2:?--campaign takes a number of hours}
elif [[ -n "${1:-}" ]]; then
  seconds=$1
fi
"$root/scripts/setup.sh"
build=$root/build-fuzz
CC=clang CXX=clang++ "$root/scripts/build.sh" "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQL_SANITIZE=ON -DQL_BUILD_FUZZ=ON -DQL_BUILD_GUI=OFF -DQL_BUILD_SFX=OFF \
  -DQL_BUILD_TESTS=OFF -DQL_BUILD_BENCH=OFF
shopt -s nullglob
targets=("$build"/bin/fuzz_*)
if ((${#targets[@]} == 0)); then echo "fuzz: no targets"; exit 0; fi
if ((campaign)); then
  seconds=$(awk -v h="$hours" -v n="${#targets[@]}" 'BEGIN { s = int(h * 3600 / n); print (s < 1 ? 1 : s) }')
fi
work=$(mktemp -d)
findings=$root/build-fuzz/findings
mkdir -p "$findings"
trap 'rm -rf "$work"' EXIT
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# The dictionary of a target, where its input has keywords.
dictionary() {
  case "$1" in
    ini_reader|util_values|encrypt_folders_file|bookmarks_file) echo "$root/fuzz/dict/ini.dict" ;;
    drp_reader|sfx_payload) echo "$root/fuzz/dict/drp.dict" ;;
  esac
}

for t in "${targets[@]}"; do
  name=${t##*/fuzz_}
  seeds=$root/fuzz/corpus/$name
  mkdir -p "$seeds"
  found=$work/$name
  mkdir -p "$found"
  args=(-max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$findings/$name-")
  dict=$(dictionary "$name")
  [ -n "$dict" ] && args+=(-dict="$dict")
  echo "fuzz: $name for ${seconds}s"
  # New inputs go to the first folder; the seeds are read from the second and left alone.
  started=$(date +%s.%N)
  if ! "$t" "${args[@]}" "$found" "$seeds" > "$work/$name.log" 2>&1; then
    tail -60 "$work/$name.log"
    echo "fuzz: $name found a fault; its input is in $findings"
    exit 1
  fi
  runs=$(grep -Eo 'stat::number_of_executed_units: [0-9]+' "$work/$name.log" | grep -Eo '[0-9]+$' || echo 0)
  rate=$(awk -v n="$runs" -v a="$started" -v b="$(date +%s.%N)" 'BEGIN { printf "%d", n / (b - a) }')
  cov=$(grep -Eo 'cov: [0-9]+' "$work/$name.log" | tail -1 | grep -Eo '[0-9]+$' || echo 0)
  echo "fuzz: $name: $runs executions, $rate per second, coverage $cov"
  if ((campaign)); then
    # Only inputs that add coverage join the kept corpus.
    "$t" -merge=1 "$seeds" "$found" > "$work/$name.merge.log" 2>&1 || {
      tail -20 "$work/$name.merge.log"; echo "fuzz: merging $name failed"; exit 1; }
    echo "fuzz: $name: corpus now $(ls "$seeds" | wc -l) inputs"
  fi
done
echo "fuzz: all targets clean"
