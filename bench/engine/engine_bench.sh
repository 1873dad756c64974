#!/usr/bin/env bash
# The engine against the usual tools, all in one run with a warm page cache, the median of
# several runs measured in turns (a busy moment of the machine hits all of them alike):
#   one large file: quenderlock-cli encrypting (AES) and decrypting SIZE_MIB MiB, against
#     `dd bs=64k` copying it and `age` encrypting it;
#   a tree of TREE_FILES files of 100 B to 20 KB in folders of 100: the CLI encrypting and
#     decrypting it in place, without and with --erase-originals, against `cp -r`,
#     `cp -r && sync` and `tar c | age`; the erasing runs also against `rm -rf` of the tree (the
#     floor of removing files on this disk: a file system mounted with `discard` waits on every
#     removal) and `cp -r && sync && rm -rf`;
#   MANY_FILES files of 100 B: the CLI's peak memory encrypting and decrypting them (one run each).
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
  dd_runs=() age_runs=() enc_runs=() dec_runs=()
  for ((i = 0; i < runs; i++)); do
    dd_runs+=("$(timed 'rm -f "$work/copy.bin"' dd if="$work/sample.bin" of="$work/copy.bin" bs=64k)")
    age_runs+=("$(timed 'rm -f "$work/sample.age"' age -r "$recipient" -o "$work/sample.age" "$work/sample.bin")")
    enc_runs+=("$(timed 'rm -f "$work/sample.drp"' "$cli" --quiet --password-file "$work/pw" "$work/sample.bin")")
    dec_runs+=("$(timed 'rm -f "$work/out/sample.bin"' "$cli" --quiet --password-file "$work/pw" --output-dir "$work/out" "$work/sample.drp")")
  done
  dd_time=$(median "${dd_runs[@]}") age_time=$(median "${age_runs[@]}")
  enc_time=$(median "${enc_runs[@]}") dec_time=$(median "${dec_runs[@]}")
  cmp -s "$work/sample.bin" "$work/out/sample.bin" || { echo "engine_bench: round trip differs" >&2; exit 1; }
  rm -f "$work/sample.drp"
  enc_peak=$(peak_kib "$cli" --quiet --password-file "$work/pw" "$work/sample.bin")
  rm -f "$work/out/sample.bin"
  dec_peak=$(peak_kib "$cli" --quiet --password-file "$work/pw" --output-dir "$work/out" "$work/sample.drp")
  rm -f "$work/sample.bin" "$work/copy.bin" "$work/sample.age" "$work/sample.drp" "$work/out/sample.bin"

  echo "engine_bench: one file of ${size_mib} MiB, AES, median of $runs runs, warm page cache"
  printf '  dd bs=64k copy        %7.3f s\n' "$dd_time"
  printf '  age encrypt           %7.3f s\n' "$age_time"
  printf '  quenderlock encrypt   %7.3f s   %sx dd (goal <= 1.1)   %sx age (goal <= 0.5)\n' \
    "$enc_time" "$(ratio "$enc_time" "$dd_time")" "$(ratio "$enc_time" "$age_time")"
  printf '  quenderlock decrypt   %7.3f s   %sx dd (goal <= 1.1)\n' "$dec_time" "$(ratio "$dec_time" "$dd_time")"
  printf '  CLI peak memory       %7s MiB encrypting, %s MiB decrypting (goal <= 16)\n' "$(mib "$enc_peak")" "$(mib "$dec_peak")"
fi

if ((tree_files > 0)); then
  make_tree "$work/tree" "$tree_files"
  tree_mib=$(du -sm "$work/tree" | cut -f1)
  # The encrypted twin of the tree, decrypted in place in each run.
  "$cli" --quiet --password-file "$work/pw" --output-dir "$work/enc" --keep-tree "$work/tree" >/dev/null
  # Pristine copies, put back (untimed) before each erasing run.
  cp -r "$work/tree" "$work/tree.pristine"; cp -r "$work/enc" "$work/enc.pristine"
  cat_tree() { find "$1" -type f -exec cat {} + > /dev/null; }
  cat_tree "$work/tree"; cat_tree "$work/enc"
  restore() { rm -rf "$work/$1"; cp -r "$work/$1.pristine" "$work/$1"; cat_tree "$work/$1"; }
  cp_runs=() cps_runs=() cpsr_runs=() rm_runs=() tar_runs=() tenc_runs=() tdec_runs=() tence_runs=() tdece_runs=()
  for ((i = 0; i < runs; i++)); do
    cp_runs+=("$(timed 'rm -rf "$work/copy"' cp -r "$work/tree" "$work/copy")")
    cps_runs+=("$(timed 'rm -rf "$work/copy"' sh -c 'cp -r "$1" "$2" && sync' sh "$work/tree" "$work/copy")")
    cpsr_runs+=("$(timed 'rm -rf "$work/copy"' sh -c 'cp -r "$1" "$2" && sync && rm -rf "$2"' sh "$work/tree" "$work/copy")")
    tar_runs+=("$(timed 'rm -f "$work/tree.tar.age"' sh -c 'tar cf - -C "$1" tree | age -r "$2" -o "$1/tree.tar.age"' sh "$work" "$recipient")")
    # tar reads the tree: removed only after it (the next run puts it back).
    rm_runs+=("$(timed 'restore tree' rm -rf "$work/tree")")
    # Each run starts from the pristine trees: the erasing runs leave only their outputs.
    tenc_runs+=("$(timed 'restore tree' "$cli" --quiet --password-file "$work/pw" "$work/tree")")
    tdec_runs+=("$(timed 'restore enc' "$cli" --quiet --password-file "$work/pw" "$work/enc")")
    tence_runs+=("$(timed 'restore tree' "$cli" --quiet --erase-originals --password-file "$work/pw" "$work/tree")")
    left=$(find "$work/tree" -type f ! -name '*.drp' | wc -l)
    [ "$left" -eq 0 ] || { echo "engine_bench: $left originals left after encrypting with erasing" >&2; exit 1; }
    tdece_runs+=("$(timed 'restore enc' "$cli" --quiet --erase-originals --password-file "$work/pw" "$work/enc")")
    left=$(find "$work/enc" -type f -name '*.drp' | wc -l)
    [ "$left" -eq 0 ] || { echo "engine_bench: $left encrypted files left after decrypting with erasing" >&2; exit 1; }
  done
  restore tree; restore enc
  produced=$(find "$work/enc" -type f -name '*.drp' | wc -l)
  [ "$produced" -eq "$tree_files" ] || { echo "engine_bench: the encrypted tree holds $produced files" >&2; exit 1; }
  cp_time=$(median "${cp_runs[@]}") cps_time=$(median "${cps_runs[@]}") tar_time=$(median "${tar_runs[@]}")
  cpsr_time=$(median "${cpsr_runs[@]}") rm_time=$(median "${rm_runs[@]}")
  tenc_time=$(median "${tenc_runs[@]}") tdec_time=$(median "${tdec_runs[@]}")
  tence_time=$(median "${tence_runs[@]}") tdece_time=$(median "${tdece_runs[@]}")
  tenc_peak=$(peak_kib "$cli" --quiet --password-file "$work/pw" "$work/tree")
  find "$work/tree" -name '*.drp' -delete
  tence_peak=$(peak_kib "$cli" --quiet --erase-originals --password-file "$work/pw" "$work/tree")
  tdec_peak=$(peak_kib "$cli" --quiet --erase-originals --password-file "$work/pw" "$work/enc")
  rm -rf "$work/tree" "$work/enc" "$work/tree.pristine" "$work/enc.pristine" "$work/copy" "$work/tree.tar.age"

  echo "engine_bench: a tree of $tree_files files of 100 B to 20 KB ($tree_mib MiB), AES, median of $runs runs"
  printf '  cp -r                            %7.3f s\n' "$cp_time"
  printf '  cp -r && sync                    %7.3f s\n' "$cps_time"
  printf '  rm -rf                           %7.3f s\n' "$rm_time"
  printf '  cp -r && sync && rm -rf          %7.3f s\n' "$cpsr_time"
  printf '  tar c | age                      %7.3f s\n' "$tar_time"
  printf '  quenderlock encrypt              %7.3f s   %sx cp -r (goal <= 1.5)   %sx tar|age\n' \
    "$tenc_time" "$(ratio "$tenc_time" "$cp_time")" "$(ratio "$tenc_time" "$tar_time")"
  printf '  quenderlock decrypt              %7.3f s   %sx cp -r\n' "$tdec_time" "$(ratio "$tdec_time" "$cp_time")"
  printf '  quenderlock encrypt, erasing     %7.3f s   %sx cp -r && sync (goal <= 2)   %sx cp -r && sync && rm -rf\n' \
    "$tence_time" "$(ratio "$tence_time" "$cps_time")" "$(ratio "$tence_time" "$cpsr_time")"
  printf '  quenderlock decrypt, erasing     %7.3f s   %sx cp -r && sync (goal <= 2)   %sx cp -r && sync && rm -rf\n' \
    "$tdece_time" "$(ratio "$tdece_time" "$cps_time")" "$(ratio "$tdece_time" "$cpsr_time")"
  printf '  CLI peak memory                  %7s MiB encrypting, %s MiB erasing, %s MiB decrypting and erasing (goal <= 16)\n' \
    "$(mib "$tenc_peak")" "$(mib "$tence_peak")" "$(mib "$tdec_peak")"
fi

if ((many_files > 0)); then
  make_tree "$work/many" "$many_files" 100
  menc_peak=$(peak_kib "$cli" --quiet --password-file "$work/pw" --erase-originals "$work/many")
  mdec_peak=$(peak_kib "$cli" --quiet --password-file "$work/pw" --erase-originals "$work/many")
  left=$(find "$work/many" -type f | wc -l)
  [ "$left" -eq "$many_files" ] || { echo "engine_bench: $left files after the round trip" >&2; exit 1; }
  echo "engine_bench: $many_files files of 100 B, one run, with erasing"
  printf '  CLI peak memory       %7s MiB encrypting, %s MiB decrypting (goal <= 16)\n' "$(mib "$menc_peak")" "$(mib "$mdec_peak")"
fi
