#!/usr/bin/env bash
# Wall time of quenderlock-cli encrypting (AES) and decrypting one 512 MiB file, against
# `dd bs=64k` copying it and `age` encrypting it, all in one run with a warm page cache; and
# the CLI's peak memory. Prints each measurement and the ratios against their goals.
#
# Usage: bench/engine/engine_bench.sh [BUILD_DIR] [SIZE_MIB] [RUNS]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
size_mib=${2:-512}
runs=${3:-5}
cli=$build/bin/quenderlock-cli
[ -x "$cli" ] || { echo "engine_bench: $cli not built" >&2; exit 1; }
command -v age >/dev/null || { echo "engine_bench: age is not installed (scripts/setup.sh)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/engine-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
head -c $((size_mib << 20)) /dev/urandom > "$work/sample.bin"
printf 'benchmark password\n' > "$work/pw"
age-keygen -o "$work/age.key" 2>/dev/null
recipient=$(grep -o 'age1[0-9a-z]*' "$work/age.key")
cat "$work/sample.bin" > /dev/null # warm cache

now() { date +%s.%N; }
# timed CLEANUP COMMAND...: the wall time of one run, in seconds, after the cleanup.
timed() {
  local cleanup=$1; shift
  eval "$cleanup"
  sync
  local t0 t1
  t0=$(now); "$@" >/dev/null 2>&1; t1=$(now)
  awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.6f", b - a }'
}
min() { awk -v a="$1" -v b="$2" 'BEGIN { print (b == "" || a < b) ? a : b }'; }

# The four are measured in turns, so a busy moment of the machine hits all of them alike; the
# best run of each counts.
mkdir -p "$work/out"
dd_time= age_time= enc_time= dec_time=
for ((i = 0; i < runs; i++)); do
  dd_time=$(min "$(timed 'rm -f "$work/copy.bin"' dd if="$work/sample.bin" of="$work/copy.bin" bs=64k)" "$dd_time")
  age_time=$(min "$(timed 'rm -f "$work/sample.age"' age -r "$recipient" -o "$work/sample.age" "$work/sample.bin")" "$age_time")
  enc_time=$(min "$(timed 'rm -f "$work/sample.drp"' "$cli" --quiet --password-file "$work/pw" "$work/sample.bin")" "$enc_time")
  dec_time=$(min "$(timed 'rm -f "$work/out/sample.bin"' "$cli" --quiet --password-file "$work/pw" --output-dir "$work/out" "$work/sample.drp")" "$dec_time")
done
cmp -s "$work/sample.bin" "$work/out/sample.bin" || { echo "engine_bench: round trip differs" >&2; exit 1; }

rm -f "$work/sample.drp"
peak_kib=$(/usr/bin/time -f '%M' "$cli" --quiet --password-file "$work/pw" "$work/sample.bin" 2>&1 >/dev/null | tail -1)

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
echo "engine_bench: ${size_mib} MiB, AES, best of $runs runs, warm page cache"
printf '  dd bs=64k copy        %7.3f s\n' "$dd_time"
printf '  age encrypt           %7.3f s\n' "$age_time"
printf '  quenderlock encrypt   %7.3f s   %sx dd (goal <= 1.5)   %sx age (goal <= 0.5)\n' \
  "$enc_time" "$(ratio "$enc_time" "$dd_time")" "$(ratio "$enc_time" "$age_time")"
printf '  quenderlock decrypt   %7.3f s   %sx dd\n' "$dec_time" "$(ratio "$dec_time" "$dd_time")"
printf '  CLI peak memory       %7.1f MiB (goal <= 16)\n' "$(awk -v k="$peak_kib" 'BEGIN { print k / 1024 }')"
