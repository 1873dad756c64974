#!/usr/bin/env bash
# The real program with its tray and hotkey, on an X server of its own (Xvfb) with trayer as the
# tray host and xmessage as another program holding the focus:
#   1. started with "/minimized" and the hotkey Alt+Q in the settings, it shows no window, only
#      its icon in the tray; Alt+Q pressed in the other program brings the window back, and
#      again hides it; 2. a settings file naming a key this keyboard lacks: one message, and the
#      program runs on; quitting keeps the user's setting.
# With QL_SCREENSHOT_DIR set, pictures of the tray are kept.
# Usage: tray_program.sh QUENDERLOCK    (exit 77: a tool is missing here)
set -euo pipefail
program=$(realpath "$1")
for tool in Xvfb xdotool trayer xmessage xwininfo; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done

source "$(dirname "$0")/../gui/x_session.sh"
mkdir -p "$sandbox/config/Quenderlock"
settings=$sandbox/config/Quenderlock/Quenderlock.ini
# The program's own log joins the failure report.
fail() {
  echo "FAIL: $*" >&2
  tail -n 20 "$sandbox"/program*.log >&2 2>/dev/null || true
  exit 1
}

main_visible() { [[ -n $(visible '^Quenderlock$') ]]; }
# Icons embedded in the tray host (beside its own 1 x 1 helper window).
tray_icons() { xwininfo -children -id "$tray_window" | grep '^ *0x' | grep -vc ' 1x1+' || true; }
focus_other() {
  xdotool windowfocus --sync "$(xdotool search --onlyvisible --classname qlother | head -1)"
}

trayer --edge bottom --align right --widthtype request --height 24 --transparent false \
  --tint 0xd4d0c8 --SetDockType true >"$sandbox/trayer.log" 2>&1 &
started+=($!)
wait_for "xdotool search --classname panel" 10 || fail "trayer did not come up"
tray_window=$(xdotool search --classname panel | head -1)
# The host's helper window appears once it has taken the tray selection.
wait_for "xwininfo -children -id $tray_window | grep -q ' 1x1+'" 10 || fail "trayer did not take the tray"
xmessage -name qlother -geometry 320x80+300+150 "another program" &
started+=($!)
wait_for "xdotool search --onlyvisible --classname qlother" 10 || fail "xmessage did not come up"

# 1. Started minimised: only the icon; the hotkey from another program toggles the window.
printf '[Quenderlock]\nEnableQuickRestore=1\nQuickRestoreKey=ALT+Q\n' > "$settings"
"$program" /minimized >"$sandbox/program.log" 2>&1 &
program_pid=$!
started+=($program_pid)
wait_for "[[ \$(tray_icons) -ge 1 ]]" 20 || fail "no icon in the tray"
main_visible && fail "the window shows although started minimised"
shoot tray-program-minimized
focus_other
xdotool key alt+q
wait_for main_visible 10 || fail "Alt+Q did not bring the window back"
wait_for "[[ \$(tray_icons) -eq 0 ]]" 10 || fail "the icon stayed after the restore"
sleep 0.5
focus_other
xdotool key alt+q
wait_for "! main_visible" 10 || fail "Alt+Q did not hide the window again"
wait_for "[[ \$(tray_icons) -ge 1 ]]" 10 || fail "no icon after the hotkey minimise"
kill "$program_pid"
wait "$program_pid" || true
grep -q '^EnableQuickRestore=1' "$settings" || fail "the hotkey setting was lost: $(cat "$settings")"

# 2. A key this keyboard does not have: one message, then the program runs on.
printf '[Quenderlock]\nEnableQuickRestore=1\nQuickRestoreKey=ALT+NoSuchKey\n' > "$settings"
"$program" >"$sandbox/program2.log" 2>&1 &
program_pid=$!
started+=($program_pid)
wait_for "[[ \$(visible '^Quenderlock\$' | wc -l) -ge 1 ]]" 20 || fail "no window or message"
shoot tray-program-bad-key
box=$(visible '^Quenderlock$' | head -1)
xdotool windowfocus --sync "$box"
xdotool key Return
wait_for main_visible 20 || fail "the program did not go on after the message"
sleep 0.5
[[ $(visible '^Quenderlock$' | wc -l) -eq 1 ]] || fail "more than one message"
kill "$program_pid"
wait "$program_pid" || true
grep -q '^QuickRestoreKey=ALT+NoSuchKey' "$settings" || fail "the user's combination was changed: $(cat "$settings")"
echo "tray program: all steps passed"
