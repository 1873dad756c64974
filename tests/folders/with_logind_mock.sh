#!/usr/bin/env bash
# Runs a command against a logind of its own: a private D-Bus bus stands in for the system bus
# (and the session bus), and python3-dbusmock's logind template answers on it, writing every
# call it receives to the file named by QL_LOGIND_CALLS.
# Usage: with_logind_mock.sh COMMAND [ARG...]    (exit 77: no dbus-daemon or python3-dbusmock)
set -euo pipefail
python=/usr/bin/python3
command -v dbus-daemon >/dev/null && command -v dbus-send >/dev/null || { echo "skipped: no dbus-daemon"; exit 77; }
"$python" -c 'import dbusmock' 2>/dev/null || { echo "skipped: python3-dbusmock is not installed"; exit 77; }

work=$(mktemp -d)
bus_pid=
mock_pid=
cleanup() {
  [[ -n $mock_pid ]] && kill "$mock_pid" 2>/dev/null || true
  [[ -n $bus_pid ]] && kill "$bus_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

dbus-daemon --session --fork --nopidfile --print-address=3 --print-pid=4 3>"$work/address" 4>"$work/pid"
address=$(head -1 "$work/address")
bus_pid=$(head -1 "$work/pid")
[[ -n $address && -n $bus_pid ]] || { echo "FAIL: the private bus did not start" >&2; exit 1; }
export DBUS_SYSTEM_BUS_ADDRESS=$address DBUS_SESSION_BUS_ADDRESS=$address
export QL_LOGIND_CALLS=$work/logind-calls.log

"$python" -m dbusmock --system --template logind -l "$QL_LOGIND_CALLS" >"$work/mock.out" 2>&1 &
mock_pid=$!
for _ in $(seq 100); do
  dbus-send --system --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.login1 2>/dev/null | grep -q 'boolean true' && break
  sleep 0.1
done
dbus-send --system --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
  org.freedesktop.DBus.NameHasOwner string:org.freedesktop.login1 | grep -q 'boolean true' \
  || { echo "FAIL: the logind mock did not start" >&2; cat "$work/mock.out" >&2; exit 1; }

set +e
"$@"
status=$?
set -e
if [[ $status -ne 0 && -s $QL_LOGIND_CALLS ]]; then
  echo "--- calls the logind mock received:"; cat "$QL_LOGIND_CALLS"
fi
exit $status
