#!/usr/bin/env bash
# The encrypt-on-exit list end to end with the real program on an X server of its own (Xvfb),
# driven with xdotool, against the logind mock of with_logind_mock.sh:
#   1. two folders listed for quitting: Alt+X and Yes hide the window, "Quenderlock - Encrypt
#      Folders" encrypts both, counts down and the program ends; quenderlock-cli decrypts every
#      file back to its original;
#   2. a folder listed for shutting down: the program holds logind's delay and block locks; the
#      announced shutdown (PrepareForShutdown) runs the folder, and the run ends by asking logind
#      to power off.
# With QL_SCREENSHOT_DIR set, pictures of the run window are kept.
# Usage: encrypt_on_exit_end_to_end.sh QUENDERLOCK QUENDERLOCK_CLI MAKE_FOLDER_LIST
#        (exit 77: no Xvfb, xdotool or logind mock here)
set -euo pipefail
program=$(realpath "$1")
cli=$(realpath "$2")
make_list=$(realpath "$3")
[[ -n ${QL_LOGIND_CALLS:-} ]] || { echo "skipped: runs under with_logind_mock.sh"; exit 77; }
source "$(dirname "$0")/../gui/x_session.sh"
mkdir -p "$sandbox/config/Quenderlock" "$sandbox/restored"
export XDG_SESSION_ID=c7
list_file=$XDG_CONFIG_HOME/Quenderlock/encryptfolders.dat
printf 'end of day\n' > "$sandbox/password"

source "$(dirname "$0")/exit_list_helpers.sh"

# 1. Quitting with two folders listed for it.
make_folder "$sandbox/letters"
make_folder "$sandbox/accounts"
"$make_list" "$list_file" "$sandbox/password" exit "$sandbox/letters" "$sandbox/accounts" || fail "no list"
"$program" >"$sandbox/quit.log" 2>&1 &
program_pid=$!
started+=("$program_pid")
wait_for "visible '^Quenderlock\$'" 20 || fail "the main window did not appear"
main=$(visible '^Quenderlock$' | head -1)
wait_for "calls | grep -q 'Inhibit \"shutdown\" \"Quenderlock\" .* \"delay\"'" 10 || fail "no delay lock: $(calls)"
calls | grep -q '"block"' && fail "a block lock without folders for shutting down"
xdotool windowfocus --sync "$main"
xdotool key alt+x
wait_for "[[ \$(visible '^Quenderlock\$' | wc -l) -ge 2 ]]" 10 || fail "no question before quitting"
question=$(visible '^Quenderlock$' | grep -vx "$main" | head -1)
xdotool windowfocus --sync "$question"
xdotool key Return
wait_for "visible '^Quenderlock - Encrypt Folders\$'" 20 || fail "no run window after Yes"
# Once the run ends the window counts down ten seconds and the program quits by itself.
wait_for "[[ -z \$(find '$sandbox/letters' '$sandbox/accounts' -type f ! -name '*.drp') ]]" 60 \
  || fail "the folders were not encrypted"
sleep 1.5
shoot encrypt-folders-run-quit
wait_for "! kill -0 $program_pid" 30 || fail "the program did not end after the run"
wait "$program_pid" || fail "the program ended with $?"
program_pid=
check_encrypted "$sandbox/letters"
check_encrypted "$sandbox/accounts"
calls | grep -qE '^(PowerOff|Reboot|TerminateSession)' && fail "quitting asked logind to end the session: $(calls)"

# 2. Shutting down with a folder listed for it.
make_folder "$sandbox/projects"
"$make_list" "$list_file" "$sandbox/password" shutdown "$sandbox/projects" || fail "no list"
mark=$(wc -l < "$QL_LOGIND_CALLS")
"$program" >"$sandbox/shutdown.log" 2>&1 &
program_pid=$!
started+=("$program_pid")
wait_for "visible '^Quenderlock\$'" 20 || fail "the main window did not appear"
wait_for "calls | grep -q '\"block\"'" 10 || fail "no block lock with a folder listed for shutting down: $(calls)"
/usr/bin/python3 - <<'PY'
import dbus
manager = dbus.SystemBus().get_object('org.freedesktop.login1', '/org/freedesktop/login1')
manager.EmitSignal('org.freedesktop.login1.Manager', 'PrepareForShutdown', 'b', [True],
                   dbus_interface='org.freedesktop.DBus.Mock')
PY
wait_for "visible '^Quenderlock - Encrypt Folders\$'" 20 || fail "no run window after the shutdown was announced"
wait_for "[[ -z \$(find '$sandbox/projects' -type f ! -name '*.drp') ]]" 60 || fail "the folder was not encrypted"
sleep 1.5
shoot encrypt-folders-run-shutdown
wait_for "calls | grep -qx 'PowerOff True'" 30 || fail "the run did not power off: $(calls)"
wait_for "! kill -0 $program_pid" 20 || fail "the program did not end after powering off"
wait "$program_pid" || fail "the program ended with $?"
program_pid=
check_encrypted "$sandbox/projects"

echo "end to end: quit and shutdown ran their folders; logind calls: $(calls | cut -d' ' -f1 | tr '\n' ' ')"
