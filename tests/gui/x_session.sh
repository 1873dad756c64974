# Sourced by the desktop program's scripted tests: a sandbox with private HOME and XDG folders,
# an X server of its own (Xvfb on a free display) and the helpers to wait for, find and
# photograph windows. The caller sets the array `started` with the pids to end on exit, and may
# define `before_cleanup` for steps of its own that must run first.
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done

sandbox=$(mktemp -d)
xvfb_pid=
started=()
cleanup() {
  local pid
  [[ $(type -t before_cleanup) == function ]] && before_cleanup
  for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done
  # A program ends by writing its settings into the sandbox: wait for it before removing that.
  for pid in "${started[@]}"; do wait "$pid" 2>/dev/null || true; done
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$sandbox" || true
}
trap cleanup EXIT
mkdir -p "$sandbox/home" "$sandbox/config" "$sandbox/runtime" "$sandbox/data"
chmod 700 "$sandbox/runtime"
export HOME=$sandbox/home XDG_CONFIG_HOME=$sandbox/config XDG_RUNTIME_DIR=$sandbox/runtime
export QT_QPA_PLATFORM=xcb
unset SESSION_MANAGER

fail() {
  echo "FAIL: $*" >&2
  tail -n 5 "$sandbox"/*.log >&2 2>/dev/null || true
  exit 1
}

# Waits (up to $2 seconds) until the command $1 succeeds.
wait_for() {
  local tries=$(( $2 * 10 ))
  until eval "$1" >/dev/null 2>&1; do
    (( --tries > 0 )) || return 1
    sleep 0.1
  done
}
visible() { xdotool search --onlyvisible --name "$1"; }
shoot() {
  [[ -n ${1:-} ]] || return 0
  [[ -n ${QL_SCREENSHOT_DIR:-} ]] && command -v import >/dev/null || return 0
  mkdir -p "$QL_SCREENSHOT_DIR"
  import -window root "$QL_SCREENSHOT_DIR/$1.png"
}

exec {displayfd}<> <(:)
Xvfb -displayfd "$displayfd" -screen 0 800x600x24 -nolisten tcp -noreset >"$sandbox/xvfb.log" 2>&1 &
xvfb_pid=$!
read -r -t 10 display <&"$displayfd" || fail "Xvfb did not start"
export DISPLAY=:$display
