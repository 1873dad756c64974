#!/usr/bin/env bash
# The desktop program end to end on an X server of its own (Xvfb), driven with xdotool:
#   1. start Quenderlock; 2. start it again with a file - the second start shows no window and
#   hands the file to the first; 3. the Select Password dialog comes up in Encrypt mode; the
#   password is typed twice and OK pressed; 4. the .drp file appears and quenderlock-cli
#   decrypts it to the original; 5. Alt+X and Yes end the program, which saves its settings;
#   6. SIGTERM during a job stops the job without losing a file and saves the settings.
# With QL_SCREENSHOT_DIR set, pictures of the idle window, the dialog and a running job are kept.
# Usage: end_to_end.sh QUENDERLOCK QUENDERLOCK_CLI    (exit 77: no Xvfb or xdotool here)
set -euo pipefail
program=$(realpath "$1")
cli=$(realpath "$2")
source "$(dirname "$0")/x_session.sh"
mkdir -p "$sandbox/restored"

# The end of a job with the window on the screen asks "View log now?" in a box that is also
# called "Quenderlock"; Yes (the default button) opens "Quenderlock - Log", Escape closes it.
view_log_after_job() {
  wait_for "[[ \$(visible '^Quenderlock\$' | wc -l) -ge 2 ]]" 30 || fail "no question about the log after the job"
  local question log
  question=$(visible '^Quenderlock$' | grep -vx "$main" | head -1)
  xdotool windowfocus --sync "$question"
  xdotool key Return
  wait_for "visible '^Quenderlock - Log\$'" 10 || fail "Yes did not open the log"
  log=$(visible '^Quenderlock - Log$' | head -1)
  shoot "${1:-}"
  xdotool windowfocus --sync "$log"
  xdotool key Escape
  wait_for "! visible '^Quenderlock - Log\$'" 10 || fail "the log did not close"
  wait_for "[[ \$(visible '^Quenderlock\$' | wc -l) -eq 1 ]]" 10 || fail "the question stayed open"
}

# 1. The first instance.
"$program" >"$sandbox/first.log" 2>&1 &
first_pid=$!
started+=("$first_pid")
wait_for "visible '^Quenderlock\$'" 20 || fail "the main window did not appear"
main=$(visible '^Quenderlock$' | head -1)
shoot main-window-idle

# 2. A second start hands over a file given by a relative path, and ends without a window.
printf 'Quarterly report\nline two\n' > "$sandbox/data/report.txt"
cp "$sandbox/data/report.txt" "$sandbox/original.txt"
(cd "$sandbox/data" && exec "$program" report.txt) >"$sandbox/second.log" 2>&1 &
second_pid=$!
while kill -0 "$second_pid" 2>/dev/null; do
  if [[ -n $(xdotool search --onlyvisible --pid "$second_pid" 2>/dev/null) ]]; then
    fail "the second instance showed a window"
  fi
  sleep 0.05
done
wait "$second_pid" || fail "the second instance ended with $?"

# 3. The running instance asks for the password in Encrypt mode.
title='Quenderlock - Select Password -- Mode: Encrypt'
wait_for "visible '^$title\$'" 20 || fail "no Select Password dialog in Encrypt mode"
dialog=$(visible "^$title\$" | head -1)
shoot select-password-dialog
xdotool windowfocus --sync "$dialog"
xdotool type --delay 30 'correct horse'
xdotool key Tab
xdotool type --delay 30 'correct horse'
xdotool key Return

# 4. The original is replaced by an encrypted file (erased once the job ended).
wait_for "[[ ! -e '$sandbox/data/report.txt' ]] && compgen -G '$sandbox/data/*.drp'" 30 \
  || fail "no encrypted file: $(ls "$sandbox/data")"
encrypted=$(compgen -G "$sandbox/data/*.drp")
printf 'correct horse\n' > "$sandbox/password"
"$cli" --password-file "$sandbox/password" --output-dir "$sandbox/restored" "$encrypted" >/dev/null
cmp "$sandbox/original.txt" "$sandbox/restored/report.txt" || fail "decrypted file differs"
wait_for "! visible '^$title\$'" 10 || fail "the dialog stayed open"
view_log_after_job log-viewer-after-job

# Pictures of a job at work: a folder of many files keeps the window busy for a while (each
# original is kept until its encrypted copy is safely on the disk).
if [[ -n ${QL_SCREENSHOT_DIR:-} ]]; then
  mkdir -p "$sandbox/data/many"
  head -c 160M /dev/urandom | (cd "$sandbox/data/many" && split -a 4 -d -b 32K --additional-suffix=.bin - file-)
  "$program" "$sandbox/data/many"
  wait_for "visible '^$title\$'" 20 || fail "no dialog for the folder"
  xdotool windowfocus --sync "$(visible "^$title\$" | head -1)"
  xdotool type --delay 30 'x'; xdotool key Tab; xdotool type --delay 30 'x'; xdotool key Return
  sleep 1.5; shoot main-window-working-1
  sleep 4; shoot main-window-working-2
  sleep 4; shoot main-window-working-3
  # Done once every original is erased (which happens after the last file).
  wait_for "! compgen -G '$sandbox/data/many/*.bin'" 180 || fail "the folder was not processed"
  view_log_after_job
  shoot main-window-after-job
fi

# 5. Alt+X asks "Really quit Quenderlock?"; Yes (the default button) ends the program.
xdotool windowfocus --sync "$main"
xdotool key alt+x
wait_for "[[ \$(visible '^Quenderlock\$' | wc -l) -ge 2 ]]" 10 || fail "no question before quitting"
question=$(visible '^Quenderlock$' | grep -vx "$main" | head -1)
xdotool windowfocus --sync "$question"
xdotool key Return
wait_for "! kill -0 $first_pid" 20 || fail "the program did not end"
wait "$first_pid" || fail "the program ended with $?"
first_pid=
grep -q '^Pos=' "$XDG_CONFIG_HOME/Quenderlock/Quenderlock.ini" || fail "the settings were not saved"

# 6. SIGTERM in the middle of a job stops it cleanly: every file is either still there or
#    encrypted completely (no partial output), and the settings are saved.
rm -f "$XDG_CONFIG_HOME/Quenderlock/Quenderlock.ini"
mkdir -p "$sandbox/batch" "$sandbox/batch-restored"
head -c 64M /dev/urandom | (cd "$sandbox/batch" && split -a 4 -d -b 32K --additional-suffix=.bin - part-)
cp -r "$sandbox/batch" "$sandbox/batch-original"
"$program" "$sandbox/batch" >"$sandbox/third.log" 2>&1 &
first_pid=$!
started+=("$first_pid")
wait_for "visible '^$title\$'" 20 || fail "no dialog for the batch"
xdotool windowfocus --sync "$(visible "^$title\$" | head -1)"
xdotool type --delay 30 'stop me'; xdotool key Tab; xdotool type --delay 30 'stop me'; xdotool key Return
wait_for "compgen -G '$sandbox/batch/*.drp'" 20 || fail "the batch did not start"
kill -TERM "$first_pid"
wait_for "! kill -0 $first_pid" 30 || fail "the program did not end on SIGTERM"
wait "$first_pid" || fail "the program ended with $? on SIGTERM"
first_pid=
[[ -n $(compgen -G "$sandbox/batch/*.bin") ]] || fail "the job was not stopped before its end"
printf 'stop me\n' > "$sandbox/password2"
"$cli" --password-file "$sandbox/password2" --output-dir "$sandbox/batch-restored" "$sandbox"/batch/*.drp >/dev/null \
  || fail "an encrypted file of the stopped job does not decrypt"
cp "$sandbox"/batch/*.bin "$sandbox/batch-restored/"
diff -r "$sandbox/batch-original" "$sandbox/batch-restored" >/dev/null || fail "files were lost by the stop"
grep -q '^Pos=' "$XDG_CONFIG_HOME/Quenderlock/Quenderlock.ini" || fail "the settings were not saved on SIGTERM"

echo "end to end: handed over, encrypted, decrypted, quit, stopped by SIGTERM"
