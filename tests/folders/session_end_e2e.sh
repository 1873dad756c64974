#!/usr/bin/env bash
# The end of the session as a user meets it: the real program on an X server of its own (Xvfb)
# with an encrypt-on-exit list, against the logind mock of with_logind_mock.sh and, where the
# case says so, a mock of the desktop's session manager (org.gnome.SessionManager) on the
# session bus:
#   1. the desktop logs off: QueryEndSession then EndSession run the log-off folders while an
#      inhibitor of logging off is held, and answer once they are done; the program ends;
#   2. no session manager: SIGTERM while the logind session is "closing" runs the log-off
#      folders, and a SIGTERM while it is "active" ends the program without running anything;
#   3. PrepareForShutdown(true) runs only the shutdown folders, with and without the desktop's
#      session manager.
# Each encrypted folder decrypts with quenderlock-cli to its originals.
# Usage: session_end_e2e.sh QUENDERLOCK QUENDERLOCK_CLI MAKE_FOLDER_LIST
#        (exit 77: no Xvfb, xdotool or logind mock here)
set -euo pipefail
program=$(realpath "$1")
cli=$(realpath "$2")
make_list=$(realpath "$3")
[[ -n ${QL_LOGIND_CALLS:-} ]] || { echo "skipped: runs under with_logind_mock.sh"; exit 77; }
source "$(dirname "$0")/../gui/x_session.sh"
source "$(dirname "$0")/exit_list_helpers.sh"
mkdir -p "$sandbox/config/Quenderlock" "$sandbox/restored"
export XDG_SESSION_ID=c7
list_file=$XDG_CONFIG_HOME/Quenderlock/encryptfolders.dat
printf 'end of day\n' > "$sandbox/password"
python=/usr/bin/python3
desktop_log=$sandbox/desktop-calls.log
desktop_pid=

# The desktop's session manager: registers one client and records every call.
start_desktop() {
  : > "$desktop_log"
  "$python" -m dbusmock --session org.gnome.SessionManager /org/gnome/SessionManager org.gnome.SessionManager \
    -l "$desktop_log" >"$sandbox/desktop-mock.log" 2>&1 &
  desktop_pid=$!
  started+=("$desktop_pid")
  "$python" - <<'PY'
import time, dbus
bus = dbus.SessionBus()
for _ in range(100):
    if bus.name_has_owner('org.gnome.SessionManager'):
        break
    time.sleep(0.1)
mock = dbus.Interface(bus.get_object('org.gnome.SessionManager', '/org/gnome/SessionManager'),
                      'org.freedesktop.DBus.Mock')
client = '/org/gnome/SessionManager/Client1'
mock.AddMethod('', 'RegisterClient', 'ss', 'o',
               f"self.AddObject('{client}', 'org.gnome.SessionManager.ClientPrivate', {{}}, "
               f"[('EndSessionResponse', 'bs', '', '')]); ret = dbus.ObjectPath('{client}')")
mock.AddMethod('', 'UnregisterClient', 'o', '', '')
mock.AddMethod('', 'Inhibit', 'susu', 'u', 'ret = dbus.UInt32(42)')
mock.AddMethod('', 'Uninhibit', 'u', '', '')
PY
}
stop_desktop() {
  kill "$desktop_pid" 2>/dev/null || true
  wait "$desktop_pid" 2>/dev/null || true
  desktop_pid=
}
desktop_calls() { sed 's/^[0-9.]* //' "$desktop_log"; }
desktop_signal() {  # name
  "$python" - "$1" <<'PY'
import sys, dbus
client = dbus.SessionBus().get_object('org.gnome.SessionManager', '/org/gnome/SessionManager/Client1')
args = [] if sys.argv[1] == 'CancelEndSession' else [dbus.UInt32(0)]
client.EmitSignal('org.gnome.SessionManager.ClientPrivate', sys.argv[1], 'u' if args else '', args,
                  dbus_interface='org.freedesktop.DBus.Mock')
PY
}
logind() {  # python statements on `manager` (the logind mock's main object)
  "$python" - "$1" <<'PY'
import sys, dbus
bus = dbus.SystemBus()
manager = bus.get_object('org.freedesktop.login1', '/org/freedesktop/login1')
exec(sys.argv[1])
PY
}
start_program() {  # log name
  "$program" >"$sandbox/$1.log" 2>&1 &
  program_pid=$!
  started+=("$program_pid")
  wait_for "visible '^Quenderlock\$'" 20 || fail "$1: the main window did not appear"
}
program_ends() {  # case
  wait_for "! kill -0 $program_pid" 30 || fail "$1: the program did not end"
  wait "$program_pid" || fail "$1: the program ended with $?"
  program_pid=
}
untouched() { [[ -z $(find "$1" -name '*.drp') ]] && diff -r "$1.original" "$1" >/dev/null || fail "$1 was changed"; }

# The login session c7 of the logind mock.
logind "manager.AddSession('c7', 'seat0', dbus.UInt32(1000), 'user', True, dbus_interface='org.freedesktop.DBus.Mock')"
set_state() {
  logind "bus.get_object('org.freedesktop.login1', '/org/freedesktop/login1/session/c7').Set(
    'org.freedesktop.login1.Session', 'State', '$1', dbus_interface='org.freedesktop.DBus.Properties')"
}

# 1. The desktop logs off.
make_folder "$sandbox/diary"
"$make_list" "$list_file" "$sandbox/password" logoff "$sandbox/diary" || fail "no list"
start_desktop
start_program desktop
wait_for "desktop_calls | grep -q '^RegisterClient \"quenderlock\"'" 10 || fail "no client of the desktop: $(desktop_calls)"
# The user service for log off and shut down follows the list, in the user's own folder.
wait_for "[[ -f '$XDG_CONFIG_HOME/systemd/user/quenderlock-exit-list.service' ]]" 10 || fail "no user service"
grep -q -- '--user enable quenderlock-exit-list.service' "$sandbox/systemctl.log" || fail "the service was not enabled"
desktop_signal QueryEndSession
wait_for "desktop_calls | grep -q '^Inhibit \"quenderlock\" 0 \".*\" 1'" 10 || fail "no inhibitor: $(desktop_calls)"
wait_for "desktop_calls | grep -q '^EndSessionResponse True'" 10 || fail "the query was not answered: $(desktop_calls)"
desktop_signal EndSession
wait_for "[[ -z \$(find '$sandbox/diary' -type f ! -name '*.drp') ]]" 60 || fail "the log-off folder was not encrypted"
program_ends desktop
[[ $(desktop_calls | grep -c '^EndSessionResponse True') -eq 2 ]] || fail "the end was not answered: $(desktop_calls)"
desktop_calls | grep -q '^Uninhibit 42' || fail "the inhibitor was kept: $(desktop_calls)"
check_encrypted "$sandbox/diary"
stop_desktop

# 2. Termination signals without a session manager: only while the session closes do they run
#    the log-off folders.
make_folder "$sandbox/mail"
"$make_list" "$list_file" "$sandbox/password" logoff "$sandbox/mail" || fail "no list"
set_state active
start_program active
sleep 1
kill -TERM "$program_pid"
program_ends "SIGTERM while active"
untouched "$sandbox/mail"
set_state closing
start_program closing
sleep 1
kill -TERM "$program_pid"
wait_for "[[ -z \$(find '$sandbox/mail' -type f ! -name '*.drp') ]]" 60 || fail "SIGTERM while closing did not encrypt"
program_ends "SIGTERM while closing"
check_encrypted "$sandbox/mail"
set_state active

# 3. The announced shutdown runs only the shutdown folders, with and without the desktop's
#    session manager.
for with_desktop in yes no; do
  shutdown_folder=$sandbox/plans-$with_desktop
  logoff_folder=$sandbox/notes-$with_desktop
  make_folder "$shutdown_folder"
  make_folder "$logoff_folder"
  "$make_list" "$list_file" "$sandbox/password" shutdown "$shutdown_folder" --as=exit,logoff "$logoff_folder" \
    || fail "no list"
  [[ $with_desktop == yes ]] && start_desktop
  mark=$(wc -l < "$QL_LOGIND_CALLS")
  start_program "shutdown-$with_desktop"
  [[ $with_desktop == no ]] || wait_for "desktop_calls | grep -q '^RegisterClient'" 10 || fail "no client"
  wait_for "calls | grep -q '\"block\"'" 10 || fail "no block lock ($with_desktop desktop): $(calls)"
  logind "manager.EmitSignal('org.freedesktop.login1.Manager', 'PrepareForShutdown', 'b', [True],
                             dbus_interface='org.freedesktop.DBus.Mock')"
  wait_for "[[ -z \$(find '$shutdown_folder' -type f ! -name '*.drp') ]]" 60 || fail "shutdown folder not encrypted ($with_desktop desktop)"
  wait_for "calls | grep -qx 'PowerOff True'" 30 || fail "the run did not power off: $(calls)"
  program_ends "shutdown, $with_desktop desktop"
  check_encrypted "$shutdown_folder"
  untouched "$logoff_folder"
  [[ $with_desktop == yes ]] && stop_desktop
done
echo "session end: desktop log off, SIGTERM while closing and PrepareForShutdown ran their folders"
