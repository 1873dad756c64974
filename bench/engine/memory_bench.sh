#!/usr/bin/env bash
# The CLI's peak memory against the number of files: it walks a tree while it works and prints
# its log as it goes, so its peak should stay flat however many files there are.
#   a tree of TREE_FILES files of 100 B to 20 KB, and one of MANY_FILES files of 100 B (100 to
#   a folder): encrypting and decrypting each in place, without and with --erase-originals;
#   one file of 100 B: the floor every run starts from.
# Prints each peak resident size against the goal (16 MiB).
#
# Usage: bench/engine/memory_bench.sh [BUILD_DIR] [TREE_FILES] [MANY_FILES]
#   a count of 0 leaves that tree out (defaults: 10000 100000)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
tree_files=${2:-10000}
many_files=${3:-100000}
cli=$build/bin/quenderlock-cli
[ -x "$cli" ] || { echo "memory_bench: $cli not built" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/memory-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
printf 'benchmark password\n' > "$work/pw"
source "$root/bench/engine/bench_common.sh"

head -c 100 /dev/urandom > "$work/one.bin"
floor=$(peak_kib "$cli" --quiet --password-file "$work/pw" "$work/one.bin")
echo "memory_bench: CLI peak resident size, goal <= 16 MiB"
printf '  one file of 100 B                          %6s MiB\n' "$(mib "$floor")"

# peaks NAME COUNT LARGEST: the four runs over a tree of COUNT files.
peaks() {
  local name=$1 count=$2 largest=$3 tree=$work/$1
  make_tree "$tree" "$count" "$largest"
  local enc dec ence dece
  enc=$(peak_kib "$cli" --quiet --password-file "$work/pw" "$tree")
  find "$tree" -type f ! -name '*.drp' -delete
  dec=$(peak_kib "$cli" --quiet --password-file "$work/pw" "$tree")
  find "$tree" -type f -name '*.drp' -delete
  ence=$(peak_kib "$cli" --quiet --erase-originals --password-file "$work/pw" "$tree")
  dece=$(peak_kib "$cli" --quiet --erase-originals --password-file "$work/pw" "$tree")
  local left
  left=$(find "$tree" -type f | wc -l)
  [ "$left" -eq "$count" ] || { echo "memory_bench: $left files after the round trip of $name" >&2; exit 1; }
  find "$tree" -type f -name '*.drp' | grep -q . && { echo "memory_bench: encrypted files left in $name" >&2; exit 1; }
  rm -rf "$tree"
  printf '  %-42s %6s MiB encrypting, %s decrypting, %s encrypting and erasing, %s decrypting and erasing\n' \
    "$count files of 100 B to $largest B" "$(mib "$enc")" "$(mib "$dec")" "$(mib "$ence")" "$(mib "$dece")"
}
((tree_files > 0)) && peaks tree "$tree_files" 20480
((many_files > 0)) && peaks many "$many_files" 100
uptime | sed 's/^.*load/  load/'
