# Helpers of the engine benchmarks (sourced): timing, ratios, peak memory and a tree of small
# files. The caller sets $work.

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
# median VALUE...: the middle value (the mean of the two middle ones for an even count).
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { printf "%.6f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
min() { awk -v a="$1" -v b="$2" 'BEGIN { print (b == "" || a < b) ? a : b }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
mib() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }
# peak_kib COMMAND...: the largest resident size of the command, in KiB.
peak_kib() { /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -1; }

# make_tree FOLDER COUNT [LARGEST]: COUNT files of 100 B to LARGEST bytes (default 20 KB) of
# random bytes, 100 to a folder.
make_tree() {
  python3 - "$1" "$2" "${3:-20480}" <<'PY'
import os, random, sys
root, count, largest = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
random.seed(11)
for i in range(count):
    folder = os.path.join(root, "d%04d" % (i // 100))
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "f%06d.dat" % i), "wb") as f:
        f.write(os.urandom(random.randint(100, largest)))
PY
}
