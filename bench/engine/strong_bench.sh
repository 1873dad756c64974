#!/usr/bin/env bash
# The authenticated format (--strong) against its references, all in one run with a warm page
# cache, the best of several runs measured in turns:
#   one file of SIZE_MIB MiB with AES: encrypting and decrypting against `dd bs=64k` copying it,
#   also with an empty file's time (start-up and the key derivation, one Argon2id run per batch
#   and direction) taken off, so the data path is judged on its own;
#   one file of CIPHER_MIB MiB with each cipher: against the compatible format with that cipher;
#   a tree of TREE_FILES files of 100 B to 20 KB: against the compatible format, also with the
#   best empty-file time of the strong format (when measured above) taken off.
# Prints each measurement and its ratio against the goal.
#
# Usage: bench/engine/strong_bench.sh [BUILD_DIR] [SIZE_MIB] [CIPHER_MIB] [RUNS] [TREE_FILES]
#   a size or count of 0 leaves that part out (defaults: 1024 256 3 10000)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
size_mib=${2:-1024}
cipher_mib=${3:-256}
runs=${4:-3}
tree_files=${5:-10000}
cli=$build/bin/quenderlock-cli
[ -x "$cli" ] || { echo "strong_bench: $cli not built" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/strong-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
printf 'benchmark password\n' > "$work/pw"
source "$root/bench/engine/bench_common.sh"

# minus A B: A - B, in seconds.
minus() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.6f", a - b }'; }

# encrypt_decrypt FILE ALGORITHM [--strong]: sets enc and dec to the best times of the format.
# Each run is followed by the same run on an empty file, the fixed cost of a run (start-up and,
# for the strong format, its key derivation: one Argon2id run per batch and direction, whatever
# the data): empty_enc and empty_dec get its best times, net_enc and net_dec the median over the
# runs of the time less the empty file's in the same turn, so a busy moment counts in both.
encrypt_decrypt() {
  local file=$1 algorithm=$2; shift 2
  local drp=${file%.*}.drp e= d= ee= ed= t u
  local empty=$work/empty.bin empty_drp=$work/empty.drp
  local -a ne=() nd=()
  : > "$empty"
  mkdir -p "$work/out"
  for ((i = 0; i < runs; i++)); do
    t=$(timed "rm -f '$drp'" "$cli" --quiet --password-file "$work/pw" --algorithm "$algorithm" "$@" "$file")
    u=$(timed "rm -f '$empty_drp'" "$cli" --quiet --password-file "$work/pw" --algorithm "$algorithm" "$@" "$empty")
    e=$(min "$t" "$e") ee=$(min "$u" "$ee") ne+=("$(minus "$t" "$u")")
    t=$(timed "rm -f '$work/out/${file##*/}'" "$cli" --quiet --password-file "$work/pw" --output-dir "$work/out" "$drp")
    u=$(timed "rm -f '$work/out/empty.bin'" "$cli" --quiet --password-file "$work/pw" --output-dir "$work/out" "$empty_drp")
    d=$(min "$t" "$d") ed=$(min "$u" "$ed") nd+=("$(minus "$t" "$u")")
  done
  if ! cmp -s "$file" "$work/out/${file##*/}"; then
    echo "strong_bench: $algorithm $* round trip differs; once more, shown:" >&2
    rm -f "$drp" "$work/out/${file##*/}"
    "$cli" --quiet --password-file "$work/pw" --algorithm "$algorithm" "$@" "$file" >&2 || true
    "$cli" --quiet --password-file "$work/pw" --output-dir "$work/out" "$drp" >&2 || true
    exit 1
  fi
  rm -f "$drp" "$work/out/${file##*/}" "$empty_drp" "$work/out/empty.bin"
  enc=$e dec=$d empty_enc=$ee empty_dec=$ed
  net_enc=$(median "${ne[@]}") net_dec=$(median "${nd[@]}")
}

if ((size_mib > 0)); then
  head -c $((size_mib << 20)) /dev/urandom > "$work/sample.bin"
  cat "$work/sample.bin" > /dev/null
  dd_time=
  for ((i = 0; i < runs; i++)); do
    dd_time=$(min "$(timed 'rm -f "$work/copy.bin"' dd if="$work/sample.bin" of="$work/copy.bin" bs=64k)" "$dd_time")
  done
  rm -f "$work/copy.bin"
  encrypt_decrypt "$work/sample.bin" aes --strong
  strong_empty_enc=$empty_enc strong_empty_dec=$empty_dec
  rm -f "$work/sample.bin"
  echo "strong_bench: one file of ${size_mib} MiB, AES, best of $runs runs, warm page cache"
  printf '  dd bs=64k copy        %7.3f s\n' "$dd_time"
  printf '  strong encrypt        %7.3f s   %sx dd (goal <= 1.5)\n' "$enc" "$(ratio "$enc" "$dd_time")"
  printf '  strong decrypt        %7.3f s   %sx dd (goal <= 1.5)\n' "$dec" "$(ratio "$dec" "$dd_time")"
  printf '  an empty file         %7.3f s encrypting, %7.3f s decrypting (key derivation and start-up)\n' \
    "$empty_enc" "$empty_dec"
  printf '  less the empty file   %7.3f s   %sx dd encrypting, %7.3f s   %sx dd decrypting (medians)\n' \
    "$net_enc" "$(ratio "$net_enc" "$dd_time")" "$net_dec" "$(ratio "$net_dec" "$dd_time")"
fi

if ((cipher_mib > 0)); then
  head -c $((cipher_mib << 20)) /dev/urandom > "$work/cipher.bin"
  echo "strong_bench: one file of ${cipher_mib} MiB per cipher, best of $runs runs, against the compatible format"
  echo "  (second ratios: medians of each format's times less its empty file's, strong's mostly the key derivation)"
  for algorithm in aes twofish cast256 serpent; do
    encrypt_decrypt "$work/cipher.bin" "$algorithm"
    cenc=$enc cdec=$dec cnet_enc=$net_enc cnet_dec=$net_dec
    encrypt_decrypt "$work/cipher.bin" "$algorithm" --strong
    strong_empty_enc=$(min "$empty_enc" "${strong_empty_enc:-}") strong_empty_dec=$(min "$empty_dec" "${strong_empty_dec:-}")
    printf '  %-8s compatible %6.3f / %6.3f s   strong %6.3f / %6.3f s   %sx / %sx, %sx / %sx (goal <= 1.3)\n' \
      "$algorithm" "$cenc" "$cdec" "$enc" "$dec" "$(ratio "$enc" "$cenc")" "$(ratio "$dec" "$cdec")" \
      "$(ratio "$net_enc" "$cnet_enc")" "$(ratio "$net_dec" "$cnet_dec")"
  done
  rm -f "$work/cipher.bin"
fi

if ((tree_files > 0)); then
  make_tree "$work/tree" "$tree_files"
  # tree_times [--strong]: sets enc and dec to the best times for the whole tree in place.
  tree_times() {
    local e= d=
    rm -rf "$work/enc"
    "$cli" --quiet --password-file "$work/pw" --output-dir "$work/enc" --keep-tree "$@" "$work/tree" >/dev/null
    for ((i = 0; i < runs; i++)); do
      e=$(min "$(timed 'find "$work/tree" -name "*.drp" -delete' "$cli" --quiet --password-file "$work/pw" "$@" "$work/tree")" "$e")
      d=$(min "$(timed 'find "$work/enc" -type f ! -name "*.drp" -delete' "$cli" --quiet --password-file "$work/pw" "$work/enc")" "$d")
    done
    find "$work/tree" -name '*.drp' -delete
    enc=$e dec=$d
  }
  tree_times
  cenc=$enc cdec=$dec
  tree_times --strong
  echo "strong_bench: a tree of $tree_files files of 100 B to 20 KB, AES, best of $runs runs"
  printf '  compatible            %7.3f s encrypting, %7.3f s decrypting\n' "$cenc" "$cdec"
  printf '  strong                %7.3f s encrypting, %7.3f s decrypting   %sx / %sx (goal <= 1.2)\n' \
    "$enc" "$dec" "$(ratio "$enc" "$cenc")" "$(ratio "$dec" "$cdec")"
  if [[ -n "${strong_empty_enc:-}" ]]; then
    printf '  strong less an empty file (%.3f / %.3f s)   %sx / %sx\n' "$strong_empty_enc" "$strong_empty_dec" \
      "$(ratio "$(minus "$enc" "$strong_empty_enc")" "$cenc")" "$(ratio "$(minus "$dec" "$strong_empty_dec")" "$cdec")"
  fi
fi
