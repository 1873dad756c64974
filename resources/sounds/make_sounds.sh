#!/usr/bin/env bash
# Makes the program's two end-of-job sounds with SoX (Debian: sox libsox-fmt-all) and writes
# them beside this script. The .ogg files are kept in the repository, so building never needs
# SoX; run this only to change the sounds.
#   done.ogg  a soft rising chime, E5 then A5, about 1.1 s: the job went well
#   err.ogg   a gentle falling two-tone, A4 then F4, about 0.9 s: the job had errors
# Both are 44.1 kHz stereo Ogg Vorbis peaking at -6 dBFS, the format the audio layer mixes in.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

rate=44100

# note OUT FREQ LENGTH ATTACK PARTIAL_WEIGHT...
# One note: the frequency and its harmonics (weights for 1x, 2x, 3x, ...), each with a soft
# quarter-sine attack and a half-sine decay over the rest of its length; upper harmonics die
# away sooner, which gives the bell-like colour without a click at the start.
note() {
  local out=$1 freq=$2 length=$3 attack=$4
  shift 4
  local inputs=() n=1
  for weight in "$@"; do
    local partial_length
    partial_length=$(awk -v l="$length" -v n="$n" 'BEGIN { printf "%.3f", l / (1 + 0.5 * (n - 1)) }')
    sox -D -n -r $rate -c 1 -e floating-point -b 32 "$work/p$n.wav" \
      synth "$partial_length" sine "$(awk -v f="$freq" -v n="$n" 'BEGIN { print f * n }')" \
      fade q "$attack" \
      fade h 0 "$partial_length" "$(awk -v l="$partial_length" -v a="$attack" 'BEGIN { print l - a }')" \
      pad 0 "$(awk -v l="$length" -v p="$partial_length" 'BEGIN { print l - p }')"
    # scaled down so the sum stays below full scale; the level is set at the end
    inputs+=(-v "$(awk -v w="$weight" 'BEGIN { print w / 2 }')" "$work/p$n.wav")
    n=$((n + 1))
  done
  if ((${#inputs[@]} > 2)); then
    sox -D -m "${inputs[@]}" "$out"
  else
    sox -D "${inputs[@]}" "$out"
  fi
}

# two_notes OUT FIRST SECOND SECOND_START: the second note starts while the first still rings.
two_notes() {
  local out=$1 first=$2 second=$3 start=$4
  sox -D "$second" "$work/second.wav" pad "$start" 0
  sox -D -m -v 0.5 "$first" -v 0.5 "$work/second.wav" -e floating-point -b 32 "$work/mixed.wav"
  sox -D "$work/mixed.wav" -r $rate -c 2 -C 5 "$out" gain -n -6 fade t 0 -0 0.02
}

# done.ogg: E5 (659.26 Hz) then A5 (880 Hz), a rising fourth, clear and light.
note "$work/e5.wav" 659.26 0.55 0.006 1.0 0.30 0.10
note "$work/a5.wav" 880.00 0.90 0.006 1.0 0.30 0.10
two_notes "$here/done.ogg" "$work/e5.wav" "$work/a5.wav" 0.16

# err.ogg: A4 (440 Hz) then F4 (349.23 Hz), a falling major third, rounder and softer.
note "$work/a4.wav" 440.00 0.40 0.030 1.0 0.15
note "$work/f4.wav" 349.23 0.65 0.030 1.0 0.15
two_notes "$here/err.ogg" "$work/a4.wav" "$work/f4.wav" 0.24

for f in done err; do
  soxi -D "$here/$f.ogg" | xargs printf '%s.ogg: %.3f s\n' "$f"
done
