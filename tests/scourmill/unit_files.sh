#!/usr/bin/env bash
# The companion's systemd user unit and autostart entry pass the desktop's and systemd's own
# checks. Usage: unit_files.sh UNIT DESKTOP-ENTRY PROGRAM
set -euo pipefail
unit=$1 entry=$2 program=$3
desktop-file-validate "$entry"
if ! command -v systemd-analyze >/dev/null; then
  echo "no systemd-analyze: unit not verified"; exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 700 "$work"
# The unit names the installed program; checked here against the one just built.
installed=$(sed -n 's/^ExecStart="\(.*\)"$/\1/p' "$unit")
[ -n "$installed" ] || { echo "no ExecStart in $unit"; exit 1; }
sed "s|$installed|$program|" "$unit" > "$work/scourmill.service"
XDG_RUNTIME_DIR=$work systemd-analyze verify --man=no --user "$work/scourmill.service"
