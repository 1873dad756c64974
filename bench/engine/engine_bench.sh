#!/usr/bin/env bash
# The engine against the usual tools, all in one run with a warm page cache, the best of several
# runs measured in turns (a busy moment of the machine hits all of them alike):
#   one large file: quenderlock-cli encrypting (AES) and decrypting SIZE_MIB MiB, against
#     `dd bs=64k` copying it and `age` encrypting it;
#   a tree of TREE_FILES files of 100 B to 20 KB in folders of 100: the CLI encrypting and
#     decrypting it in place, against `cp -r` and `tar c | age`;
#   MANY_FILES files: the CLI's peak memory encrypting and decrypting them (one run each).
# Prints each measurement, the CLI's peak memory and the ratios against their goals.
#
# Usage: bench/engine/engine_bench.sh [BUILD_DIR] [SIZE_MIB] [RUNS] [TREE_FILES] [MANY_FILES]
#   a size or count of 0 leaves that part out (defaults: 512 5 10000 0)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
size_mib=${2:-512}
runs=${3:-5}
tree_files=${4:-10000}
many_files=${5:-0}
cli=$build/bin/quenderlock-cli
[ -x "$cli" ] || { echo "engine_bench: $cli not built" >&2; exit 1; }
command -v age >/dev/null || { echo "engine_bench: age is not installed (scripts/setup.sh)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/engine-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
printf 'benchmark password\n' > "$work/pw"
age-keygen -o "$work/age.key" 2>/dev/null
recipient=$(grep -o 'age1[0-9a-z]*' "$work/age.key")

source "$root/bench/engine/bench_common.sh"

if ((size_mib > 0)); then
  head -c $((size_mib << 20)) /dev/urandom > "$work/sample.bin"
  cat "$work/sample.bin" > /dev/null # warm cache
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
  enc_peak=$(peak_kib "$cli" --quiet --password-file "$work/pw" "$work/sample.bin")
  rm -f "$work/out/sample.bin"
  dec_peak=$(peak_kib "$cli" --quiet --password-file "$work/pw" --output-dir "$work/out" "$work/sample.drp")
  rm -f "$work/sample.bin" "$work/copy.bin" "$work/sample.age" "$work/sample.drp" "$work/out/sample.bin"

  echo "engine_bench: one file of ${size_mib} MiB, AES, best of $runs runs, warm page cache"
  printf '  dd bs=64k copy        %7.3f s\n' "$dd_time"
  printf '  age encrypt           %7.3f s\n' "$age_time"
  printf '  quenderlock encrypt   %7.3f s   %sx dd (goal <= 1.5)   %sx age (goal <= 0.5)\n' \
    "$enc_time" "$(ratio "$enc_time" "$dd_time")" "$(ratio "$enc_time" "$age_time")"
  printf '  quenderlock decrypt   %7.3f s   %sx dd (goal <= 1.2)\n' "$dec_time" "$(ratio "$dec_time" "$dd_time")"
  printf '  CLI peak memory       %7s MiB encrypting, %s MiB decrypting (goal <= 16)\n' "$(mib "$enc_peak")" "$(mib "$dec_peak")"
fi

if ((tree_files > 0)); then
  make_tree "$work/tree" "$tree_files"
  tree_mib=$(du -sm "$work/tree" | cut -f1)
  # The encrypted twin of the tree, decrypted in place in each run.
  "$cli" --quiet --password-file "$work/pw" --output-dir "$work/enc" --keep-tree "$work/tree" >/dev/null
  cat_tree() { find "$1" -type f -exec cat {} + > /dev/null; }
  cat_tree "$work/tree"; cat_tree "$work/enc"
  cp_time= tar_time= tenc_time= tdec_time=
  for ((i = 0; i < runs; i++)); do
    cp_time=$(min "$(timed 'rm -rf "$work/copy"' cp -r "$work/tree" "$work/copy")" "$cp_time")
    tar_time=$(min "$(timed 'rm -f "$work/tree.tar.age"' sh -c 'tar cf - -C "$1" tree | age -r "$2" -o "$1/tree.tar.age"' sh "$work" "$recipient")" "$tar_time")
    tenc_time=$(min "$(timed 'find "$work/tree" -name "*.drp" -delete' "$cli" --quiet --password-file "$work/pw" "$work/tree")" "$tenc_time")
    tdec_time=$(min "$(timed 'find "$work/enc" -type f ! -name "*.drp" -delete' "$cli" --quiet --password-file "$work/pw" "$work/enc")" "$tdec_time")
  done
  produced=$(find "$work/enc" -type f ! -name '*.drp' | wc -l)
  [ "$produced" -eq "$tree_files" ] || { echo "engine_bench: the tree decrypted to $produced files" >&2; exit 1; }
  find "$work/tree" -name '*.drp' -delete
  tenc_peak=$(peak_kib "$cli" --quiet --password-file "$work/pw" "$work/tree")
  find "$work/enc" -type f ! -name '*.drp' -delete
  tdec_peak=$(peak_kib "$cli" --quiet --password-file "$work/pw" "$work/enc")
  rm -rf "$work/tree" "$work/enc" "$work/copy" "$work/tree.tar.age"

  echo "engine_bench: a tree of $tree_files files of 100 B to 20 KB ($tree_mib MiB), AES, best of $runs runs"
  printf '  cp -r                 %7.3f s\n' "$cp_time"
  printf '  tar c | age           %7.3f s\n' "$tar_time"
  printf '  quenderlock encrypt   %7.3f s   %sx cp -r (goal <= 2)   %sx tar|age\n' \
    "$tenc_time" "$(ratio "$tenc_time" "$cp_time")" "$(ratio "$tenc_time" "$tar_time")"
  printf '  quenderlock decrypt   %7.3f s   %sx cp -r (goal <= 2)\n' "$tdec_time" "$(ratio "$tdec_time" "$cp_time")"
  printf '  CLI peak memory       %7s MiB encrypting, %s MiB decrypting (goal <= 16)\n' "$(mib "$tenc_peak")" "$(mib "$tdec_peak")"
fi

if ((many_files > 0)); then
  make_tree "$work/many" "$many_files"
  menc_peak=$(peak_kib "$cli" --quiet --password-file "$work/pw" --output-dir "$work/many-enc" --keep-tree "$work/many")
  rm -rf "$work/many"
  mdec_peak=$(peak_kib "$cli" --quiet --password-file "$work/pw" "$work/many-enc")
  echo "engine_bench: $many_files files of 100 B to 20 KB, one run"
  printf '  CLI peak memory       %7s MiB encrypting, %s MiB decrypting (goal <= 16)\n' "$(mib "$menc_peak")" "$(mib "$mdec_peak")"
fi
