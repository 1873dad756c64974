#!/usr/bin/env bash
# A second start's hand-over while the Select Password dialog is open, with the real program on
# Xvfb: the open dialog stays (its job encrypts only its own file), a balloon on the main window
# says the new file follows, and once that job and its log question are done the next dialog
# comes up for the handed-over file. Both files decrypt to their originals.
# Usage: held_drop_e2e.sh QUENDERLOCK QUENDERLOCK_CLI    (exit 77: no Xvfb or xdotool here)
set -euo pipefail
program=$(realpath "$1")
cli=$(realpath "$2")
source "$(dirname "$0")/x_session.sh"

title='Quenderlock - Select Password -- Mode: Encrypt'
type_password() {
  xdotool windowfocus --sync "$1"
  xdotool type --delay 30 'two jobs'; xdotool key Tab; xdotool type --delay 30 'two jobs'; xdotool key Return
}
# A start with a file that hands it to the running program and ends.
hand_over() {
  "$program" "$1" >>"$sandbox/hand-over.log" 2>&1 || fail "the hand-over of $1 ended with $?"
}

"$program" >"$sandbox/first.log" 2>&1 &
started+=($!)
wait_for "visible '^Quenderlock\$'" 20 || fail "the main window did not appear"
main=$(visible '^Quenderlock$' | head -1)

printf 'first file\n' > "$sandbox/data/first.txt"
printf 'second file, handed over later\n' > "$sandbox/data/second.txt"
cp "$sandbox/data/first.txt" "$sandbox/data/second.txt" "$sandbox/"
hand_over "$sandbox/data/first.txt"
wait_for "visible '^$title\$'" 20 || fail "no dialog for the first file"
dialog=$(visible "^$title\$" | head -1)

# The second file arrives while the dialog is open: the dialog stays as it is.
hand_over "$sandbox/data/second.txt"
sleep 1
shoot held-drop-balloon
[[ $(visible "^$title\$") == "$dialog" ]] || fail "the open dialog was replaced"
type_password "$dialog"

# The first job encrypts only the first file; its log question comes next (No).
wait_for "[[ ! -e '$sandbox/data/first.txt' ]]" 30 || fail "the first file was not encrypted"
[[ -e $sandbox/data/second.txt ]] || fail "the second file went into the first job"
wait_for "[[ \$(visible '^Quenderlock\$' | wc -l) -ge 2 ]]" 30 || fail "no question about the log"
question=$(visible '^Quenderlock$' | grep -vx "$main" | head -1)
xdotool windowfocus --sync "$question"
xdotool key Escape

# Then the dialog for the file handed over.
wait_for "visible '^$title\$'" 20 || fail "the handed-over file did not follow"
shoot held-drop-next-dialog
type_password "$(visible "^$title\$" | head -1)"
wait_for "[[ ! -e '$sandbox/data/second.txt' ]]" 30 || fail "the second file was not encrypted"

mkdir -p "$sandbox/restored"
printf 'two jobs\n' > "$sandbox/password"
"$cli" --password-file "$sandbox/password" --output-dir "$sandbox/restored" "$sandbox"/data/*.drp >/dev/null \
  || fail "the encrypted files do not decrypt"
cmp "$sandbox/first.txt" "$sandbox/restored/first.txt" || fail "the first file differs"
cmp "$sandbox/second.txt" "$sandbox/restored/second.txt" || fail "the second file differs"
echo "held drop: the open dialog kept its file, the handed-over one followed as the next job"
