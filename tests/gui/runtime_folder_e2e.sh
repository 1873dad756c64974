#!/usr/bin/env bash
# The desktop program with a runtime folder it must not use, on Xvfb: a world-writable
# XDG_RUNTIME_DIR, and (as root, who can give a folder away) no XDG_RUNTIME_DIR with a
# "runtime-<uid>" folder in TMPDIR that belongs to another user. Each start shows a warning that
# names the folder, then its window (it runs without the single-instance channel) - never an
# exit without a word. Usage: runtime_folder_e2e.sh QUENDERLOCK    (exit 77: no Xvfb or xdotool)
set -euo pipefail
program=$(realpath "$1")
source "$(dirname "$0")/x_session.sh"

# Starts the program ($1: a name for the logs and pictures); expects the warning naming $2,
# answers it, and expects the main window of that process.
start_warned() {
  local name=$1 folder=$2 pid box
  "$program" >"$sandbox/$name.log" 2>&1 &
  pid=$!
  started+=("$pid")
  wait_for "xdotool search --all --onlyvisible --pid $pid --name '^Quenderlock\$'" 20 \
    || fail "$name: no window at all ($(kill -0 $pid 2>/dev/null && echo running || echo ended)): $(cat "$sandbox/$name.log")"
  grep -qF "The runtime folder $folder" "$sandbox/$name.log" || fail "$name: the folder is not named: $(cat "$sandbox/$name.log")"
  grep -qF "runs without its single-instance channel" "$sandbox/$name.log" || fail "$name: no word of the channel"
  shoot "runtime-folder-$name"
  box=$(xdotool search --all --onlyvisible --pid "$pid" --name '^Quenderlock$' | head -1)
  xdotool windowfocus --sync "$box"
  xdotool key Return
  # The box goes, the main window (the same caption, 130 x 130) comes.
  wait_for "[[ \$(xdotool search --all --onlyvisible --pid $pid --name '^Quenderlock\$' | wc -l) -eq 1 ]] && \
            xdotool getwindowgeometry \$(xdotool search --all --onlyvisible --pid $pid --name '^Quenderlock\$') | grep -q 'Geometry: 130x130'" 20 \
    || fail "$name: the main window did not follow the warning"
  kill -0 "$pid" || fail "$name: the program ended"
}

# The classic window, whose size tells it from the warning box.
mkdir -p "$XDG_CONFIG_HOME/Quenderlock"
printf '[Quenderlock]\nSkinName=classic\n' > "$XDG_CONFIG_HOME/Quenderlock/Quenderlock.ini"

# A world-writable session folder: named, and a second start runs too (no silent hand-over).
chmod 777 "$XDG_RUNTIME_DIR"
start_warned world-writable "$XDG_RUNTIME_DIR"
start_warned world-writable-second "$XDG_RUNTIME_DIR"

# No session folder, and the fallback in TMPDIR pre-created by someone else.
if [[ $(id -u) -eq 0 ]]; then
  unset XDG_RUNTIME_DIR
  export TMPDIR=$sandbox/tmp
  mkdir -p "$TMPDIR/runtime-0"
  chown 65534:65534 "$TMPDIR/runtime-0"
  chmod 700 "$TMPDIR/runtime-0"
  start_warned foreign-fallback "$TMPDIR/runtime-0"
else
  echo "the foreign-owned fallback case needs root to give a folder away: not run"
fi
echo "runtime folder: every start named the folder and ran without the single-instance channel"
