#!/usr/bin/env bash
# Starts and quits the real desktop program N times on an X server of its own while the machine
# is busy, keeping a core dump of every run that does not end cleanly.
# Usage: start_quit_loop.sh QUENDERLOCK [N=300] [CORE_FOLDER]
#   Load: stress-ng on every core when it is installed, otherwise two busy loops.
#   Each cycle: start, wait for the main window, quit with SIGTERM (the program's own quit),
#   expect exit status 0. Cores of failed runs go to CORE_FOLDER (default: ./start-quit-cores),
#   with the run's output beside them. Ends with "cycles: N, clean: C, failed: F".
set -euo pipefail
program=$(realpath "$1")
cycles=${2:-300}
cores=$(realpath -m "${3:-start-quit-cores}")
source "$(dirname "$0")/x_session.sh"
mkdir -p "$cores"
ulimit -c unlimited || true

load=()
before_cleanup() {
  local pid
  for pid in "${load[@]}"; do kill "$pid" 2>/dev/null || true; done
}
if command -v stress-ng >/dev/null; then
  stress-ng --cpu 0 --quiet >/dev/null 2>&1 &
  load+=("$!")
else
  for _ in 1 2; do
    sh -c 'while :; do :; done' &
    load+=("$!")
  done
fi

mkdir -p "$XDG_CONFIG_HOME/Quenderlock"
printf '[Quenderlock]\nSkinName=classic\n' > "$XDG_CONFIG_HOME/Quenderlock/Quenderlock.ini"
failed=0
for (( i = 1; i <= cycles; i++ )); do
  run=$sandbox/run
  rm -rf "$run" && mkdir -p "$run"
  # The core lands in the working folder (core_pattern "core").
  ( cd "$run" && exec "$program" ) >"$run/output.log" 2>&1 &
  pid=$!
  started=("$pid")
  shown=yes
  wait_for "xdotool search --all --onlyvisible --pid $pid --name '^Quenderlock\$'" 60 || shown=no
  kill -TERM "$pid" 2>/dev/null || true
  status=0
  wait "$pid" || status=$?
  started=()
  if (( status != 0 )) || [[ $shown == no ]]; then
    failed=$(( failed + 1 ))
    keep=$cores/cycle-$i
    mkdir -p "$keep"
    cp "$run"/output.log "$keep"/ 2>/dev/null || true
    cp "$run"/core* "$keep"/ 2>/dev/null || true
    echo "cycle $i: exit status $status, window shown: $shown (kept in $keep)"
  fi
done
echo "cycles: $cycles, clean: $(( cycles - failed )), failed: $failed"
(( failed == 0 ))
