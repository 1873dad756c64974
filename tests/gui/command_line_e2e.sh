#!/usr/bin/env bash
# The desktop program's command line, as a user types it:
#   1. without any display: "--help" and "--version" print to standard output and end with 0;
#      an unknown option is named on standard error, ends with 2 and starts nothing;
#   2. on Xvfb: "--minimized" starts hidden; a second start with "--" hands over a file named
#      "--help", which the running instance encrypts; an unknown option there hands nothing over.
# Usage: command_line_e2e.sh QUENDERLOCK QUENDERLOCK_CLI    (exit 77: no Xvfb or xdotool)
set -euo pipefail
program=$(realpath "$1")
cli=$(realpath "$2")

# 1. No display at all: nothing of the desktop may be needed.
bare=$(mktemp -d)
trap 'rm -rf "$bare"' EXIT
run_bare() {
  env -i PATH="$PATH" HOME="$bare" XDG_CONFIG_HOME="$bare/config" XDG_RUNTIME_DIR="$bare" \
    "$program" "$@" >"$bare/out" 2>"$bare/err"
}
bare_fail() { echo "FAIL: $*" >&2; echo "stdout: $(cat "$bare/out")" >&2; echo "stderr: $(cat "$bare/err")" >&2; exit 1; }

run_bare --help || bare_fail "--help ended with $?"
grep -qF 'Usage: quenderlock [--minimized] [--] [PATH]...' "$bare/out" || bare_fail "--help printed no usage"
[[ ! -s "$bare/err" ]] || bare_fail "--help wrote to standard error"
run_bare a.txt --help || bare_fail "a.txt --help ended with $?"
grep -qF 'Usage:' "$bare/out" || bare_fail "--help after a path printed no usage"

run_bare --version || bare_fail "--version ended with $?"
cli_version=$("$cli" --version)
[[ "$(cat "$bare/out")" == "quenderlock ${cli_version#quenderlock-cli }" ]] \
  || bare_fail "--version does not print the version the CLI prints ($cli_version)"

status=0
run_bare --bogus report.txt || status=$?
[[ $status -eq 2 ]] || bare_fail "an unknown option ended with $status, not 2"
grep -qF 'unknown option "--bogus"' "$bare/err" || bare_fail "the unknown option is not named"
[[ ! -s "$bare/out" ]] || bare_fail "an unknown option wrote to standard output"
[[ ! -e "$bare/config" ]] || bare_fail "an unknown option started the program (settings folder made)"

# 2. On an X server of its own (its clean-up takes over the exit trap, so the bare folder goes now).
rm -rf "$bare"
trap - EXIT
source "$(dirname "$0")/x_session.sh"
mkdir -p "$sandbox/data"
cd "$sandbox/data"
printf 'named like an option\n' > ./--help
printf 'left alone\n' > target.txt

"$program" --minimized >"$sandbox/first.log" 2>&1 &
first_pid=$!
started+=("$first_pid")
# Serving once its instance socket is there: later starts hand over to it.
wait_for "[[ -n \$(find '$XDG_RUNTIME_DIR' -type s) ]]" 20 || fail "the minimised start serves no instance socket"
status=0
"$program" --bogus target.txt >"$sandbox/bogus.log" 2>&1 || status=$?
[[ $status -eq 2 ]] || fail "an unknown option ended with $status beside a running instance"
grep -qF 'unknown option "--bogus"' "$sandbox/bogus.log" || fail "the unknown option is not named"

title='Quenderlock - Select Password -- Mode: Encrypt'
"$program" -- --help >"$sandbox/second.log" 2>&1 || fail "the hand-over after -- ended with $?: $(cat "$sandbox/second.log")"
wait_for "visible '^$title\$'" 20 || fail "no Select Password dialog for the file named --help"
# Started minimised: the main window (130 x 130) is not on the screen.
for w in $(xdotool search --onlyvisible --pid "$first_pid" --name '^Quenderlock$' 2>/dev/null); do
  xdotool getwindowgeometry "$w" | grep -q 'Geometry: 130x130' && fail "--minimized showed the main window"
done
shoot command-line-minimized-dialog
xdotool windowfocus --sync "$(visible "^$title\$" | head -1)"
xdotool type --delay 30 'dashes'; xdotool key Tab; xdotool type --delay 30 'dashes'; xdotool key Return
wait_for "[[ ! -e '$sandbox/data/--help' ]] && compgen -G '$sandbox/data/*.drp'" 30 \
  || fail "the file named --help was not encrypted: $(ls -A "$sandbox/data")"
[[ -e "$sandbox/data/target.txt" ]] || fail "the refused start's file was processed"
encrypted=$(compgen -G "$sandbox/data/*.drp")
printf 'dashes\n' > "$sandbox/password"
mkdir -p "$sandbox/restored"
"$cli" --password-file "$sandbox/password" --output-dir "$sandbox/restored" -- "$encrypted" >/dev/null
grep -qx 'named like an option' "$sandbox/restored/--help" || fail "the decrypted --help differs"
echo "command line: --help, --version, unknown option, --minimized, -- before a path"
