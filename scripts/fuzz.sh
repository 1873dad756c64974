#!/usr/bin/env bash
# Builds the libFuzzer targets with clang under ASan+UBSan and runs each of them.
# Usage:
#   scripts/fuzz.sh [SECONDS_PER_TARGET]      quick run of every target from its seeds (default 30)
#   scripts/fuzz.sh --campaign HOURS [RUNS]   long run: every target until RUNS executions
#                                             (default 10000000) or the end of HOURS, one target
#                                             per core in turns of ten minutes. What they find
#                                             that adds coverage is merged into
#                                             fuzz/corpus/<target> (commit it). A campaign that
#                                             ends short of its goal is continued by the next one
#                                             (its totals are kept in build-fuzz/campaign).
# Each target reports its executions, executions per second and coverage. A fault stops its target
# (and a quick run); its input is kept (the path is printed) to become a regression input in
# fuzz/corpus/<target> once fixed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
campaign=0
seconds=30
goal=0
if [[ "${1:-}" == "--campaign" ]]; then
  campaign=1
  hours=${2:?--campaign takes a number of hours}
  goal=${3:-10000000}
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
scratch=$(mktemp -d)
work=$scratch
findings=$root/build-fuzz/findings
mkdir -p "$findings"
trap 'rm -rf "$scratch"' EXIT
export HOME=$scratch XDG_CONFIG_HOME=$scratch/config XDG_RUNTIME_DIR=$scratch
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# The dictionary of a target, where its input has keywords.
dictionary() {
  case "$1" in
    ini_reader|util_values|encrypt_folders_file|bookmarks_file) echo "$root/fuzz/dict/ini.dict" ;;
    drp_reader|sfx_payload|strong_reader) echo "$root/fuzz/dict/drp.dict" ;;
  esac
}

# fuzz_target NAME SECONDS [extra libFuzzer options...]: runs one target from its corpus, new
# inputs going to a folder of their own; writes NAME.log and prints its figures. Fails on a fault.
fuzz_target() {
  local name=$1 limit=$2; shift 2
  local t=$build/bin/fuzz_$name seeds=$root/fuzz/corpus/$name found=$work/$name
  mkdir -p "$seeds" "$found"
  local args=(-max_total_time="$limit" -print_final_stats=1 -artifact_prefix="$findings/$name-" "$@")
  local dict; dict=$(dictionary "$name")
  [ -n "$dict" ] && args+=(-dict="$dict")
  local started; started=$(date +%s.%N)
  # New inputs go to the first folder; the seeds are read from the second and left alone.
  if ! "$t" "${args[@]}" "$found" "$seeds" > "$work/$name.log" 2>&1; then
    tail -60 "$work/$name.log"
    echo "fuzz: $name found a fault; its input is in $findings"
    return 1
  fi
  local runs rate cov
  runs=$(grep -Eo 'stat::number_of_executed_units: [0-9]+' "$work/$name.log" | grep -Eo '[0-9]+$' || echo 0)
  rate=$(awk -v n="$runs" -v a="$started" -v b="$(date +%s.%N)" 'BEGIN { printf "%d", n / (b - a) }')
  cov=$(grep -Eo 'cov: [0-9]+' "$work/$name.log" | tail -1 | grep -Eo '[0-9]+$' || echo 0)
  echo "fuzz: $name: $runs executions, $rate per second, coverage $cov"
  echo "$runs" > "$work/$name.runs"
}

# Only inputs that add coverage join the kept corpus.
merge_target() {
  local name=$1
  "$build/bin/fuzz_$name" -merge=1 "$root/fuzz/corpus/$name" "$work/$name" > "$work/$name.merge.log" 2>&1 || {
    tail -20 "$work/$name.merge.log"; echo "fuzz: merging $name failed"; return 1; }
  echo "fuzz: $name: corpus now $(ls "$root/fuzz/corpus/$name" | wc -l) inputs"
}

if ((!campaign)); then
  for t in "${targets[@]}"; do
    name=${t##*/fuzz_}
    echo "fuzz: $name for ${seconds}s"
    fuzz_target "$name" "$seconds" || exit 1
  done
  echo "fuzz: all targets clean"
  exit 0
fi

# Campaign: slices of at most ten minutes, one per core, handed to the targets still short of the
# goal, the one with the longest way left first (a target runs on one core at a time, so the
# slowest must never wait); a target that reaches the goal drops out. Each slice starts from the
# corpus and what the target found so far. Totals and found inputs live in a folder of their own
# so that a campaign cut short is continued by the next one with the same goal.
state=$build/campaign
if [ -e "$state/goal" ] && [ "$(cat "$state/goal")" != "$goal" ]; then rm -rf "$state"; fi
mkdir -p "$state"
echo "$goal" > "$state/goal"
rm -f "$state"/*.fault  # a target that faulted runs again: fixed, or it finds the fault again
work=$state
lanes=$(nproc)
deadline=$(( $(date +%s) + $(awk -v h="$hours" 'BEGIN { printf "%d", h * 3600 }') ))
names=()
for t in "${targets[@]}"; do names+=("${t##*/fuzz_}"); done
echo "fuzz: campaign of ${hours}h on $lanes cores, goal $goal executions per target"
for name in "${names[@]}"; do
  [ -e "$work/$name.total" ] && echo "fuzz: continuing $name from $(cat "$work/$name.total") executions"
done

# slice NAME SECONDS: one slice; adds its executions and seconds to the target's totals.
slice() {
  local name=$1 limit=$2 done_runs left
  done_runs=$(cat "$work/$name.total" 2>/dev/null || echo 0)
  left=$((goal - done_runs))
  local started; started=$(date +%s)
  fuzz_target "$name" "$limit" -runs="$left" > "$work/$name.slice" || { cat "$work/$name.slice"; touch "$work/$name.fault"; return 1; }
  cat "$work/$name.slice"
  local runs; runs=$(cat "$work/$name.runs")
  echo $((done_runs + runs)) > "$work/$name.total"
  echo $(( $(cat "$work/$name.seconds" 2>/dev/null || echo 0) + $(date +%s) - started )) > "$work/$name.seconds"
}

short_of_goal() {
  local name=$1
  [ ! -e "$work/$name.fault" ] && (( $(cat "$work/$name.total" 2>/dev/null || echo 0) < goal ))
}

# Seconds a target still needs at its rate so far; one not yet run comes first.
seconds_left() {
  local name=$1 runs secs
  runs=$(cat "$work/$name.total" 2>/dev/null || echo 0)
  secs=$(cat "$work/$name.seconds" 2>/dev/null || echo 0)
  if ((runs == 0)); then echo 999999999; else echo $(( (goal - runs) * secs / runs )); fi
}

declare -A busy=()
failed=0
while :; do
  now=$(date +%s)
  # Start slices while a core is free, time is left and some target is short and idle.
  while (( ${#busy[@]} < lanes && now + 10 < deadline )); do
    pick="" longest=-1
    for candidate in "${names[@]}"; do
      if short_of_goal "$candidate" && [ -z "${busy[$candidate]:-}" ]; then
        left=$(seconds_left "$candidate")
        ((left > longest)) && { pick=$candidate; longest=$left; }
      fi
    done
    [ -z "$pick" ] && break
    limit=$(( deadline - now )); ((limit > 600)) && limit=600
    slice "$pick" "$limit" &
    busy[$pick]=$!
  done
  ((${#busy[@]} == 0)) && break
  wait -n || failed=1
  for name in "${!busy[@]}"; do
    kill -0 "${busy[$name]}" 2>/dev/null || unset "busy[$name]"
  done
done

short=()
for name in "${names[@]}"; do
  runs=$(cat "$work/$name.total" 2>/dev/null || echo 0)
  secs=$(cat "$work/$name.seconds" 2>/dev/null || echo 1)
  cov=$(grep -Eo 'cov: [0-9]+' "$work/$name.log" 2>/dev/null | tail -1 | grep -Eo '[0-9]+$' || echo 0)
  echo "fuzz: campaign $name: $runs executions in ${secs}s, $((runs / (secs > 0 ? secs : 1))) per second, coverage $cov"
  ((runs < goal)) && short+=("$name")
  if [ -d "$work/$name" ]; then merge_target "$name" || failed=1; fi
done
if ((${#short[@]})); then
  echo "fuzz: short of $goal executions: ${short[*]} (the next campaign with this goal continues)"
elif ((!failed)); then
  rm -rf "$state"
fi
if ((failed)); then echo "fuzz: a target found a fault"; exit 1; fi
echo "fuzz: all targets clean"
