#!/usr/bin/env bash
# The file-manager commands as a user meets them, on an X server of its own (Xvfb), driven with
# xdotool: the registration tool installs the actions; the Nautilus scripts it wrote are run as
# Nautilus runs them (in the folder, with the selected names as arguments, odd names included);
#   1. View Password Hint and 2. Enter Password + View Filename show their windows;
#   3. Create SFX on a selection makes one program per encrypted file, none for the name that is
#      not UTF-8 nor for the plain file, and two of the programs decrypt under wine with /stdin;
#   4. unregistering leaves the home as it was.
# With QL_SCREENSHOT_DIR set, each window is kept as a picture.
# Usage: launcher_end_to_end.sh BIN_DIR    (exit 77: no Xvfb or xdotool here)
set -euo pipefail
bin=$(realpath "$1")
source "$(dirname "$0")/../gui/x_session.sh"
# wine's server outlives the programs it ran.
before_cleanup() {
  [[ -n ${wineserver:-} && -d $sandbox/wine ]] && WINEPREFIX=$sandbox/wine "$wineserver" -k 2>/dev/null || true
}
home=$sandbox/home
mkdir -p "$sandbox/winehome" "$sandbox/originals"
# The registration writes where a user's file manager looks: ~/.local/share, ~/.config.
unset XDG_CONFIG_HOME XDG_DATA_HOME
shoot() {
  [[ -n ${QL_SCREENSHOT_DIR:-} ]] && command -v import >/dev/null || return 0
  mkdir -p "$QL_SCREENSHOT_DIR"
  import -window "$1" "$QL_SCREENSHOT_DIR/$2.png"
}
# The home's entries, modes and contents; .dbus is D-Bus's own (a session bus started for the
# windows), not the registration's.
snapshot() {
  (cd "$home" && find . -path ./.dbus -prune -o -printf '%p %m\n' | sort &&
    find . -path ./.dbus -prune -o -type f -print0 | sort -z | xargs -0r md5sum)
}

# Encrypted files with a hint, and odd names: a quote, a line break, bytes that are not UTF-8.
data=$sandbox/data
printf 'sesame\n' > "$sandbox/pw"
for name in "two words.txt" "alpha 'q'.txt" newline.txt; do
  printf 'contents of %s\n' "$name" > "$data/$name"
  cp "$data/$name" "$sandbox/originals/$name"
done
"$bin/quenderlock-cli" --quiet --password-file "$sandbox/pw" --hint "the usual" "$data/two words.txt" \
  "$data/alpha 'q'.txt" >/dev/null
# A line break in a local name is refused for encryption (it could never come back out), so the
# encrypted file gets its odd name afterwards, as a file manager would show a renamed one.
"$bin/quenderlock-cli" --quiet --password-file "$sandbox/pw" "$data/newline.txt" >/dev/null
mv "$data/newline.drp" "$data/"$'new\nline.drp'
rm -f "$data/two words.txt" "$data/alpha 'q'.txt" "$data/newline.txt"
cp "$data/two words.drp" "$data/"$'bad\xff.drp'
printf 'plain text\n' > "$data/notes.txt"
[[ -e "$data/alpha 'q'.drp" && -e "$data/"$'new\nline.drp' ]] || fail "no encrypted files: $(ls "$data")"

before=$(snapshot)
code=0; "$bin/varn32shextupd" -i 'quenderlock_file\shellex\ContextMenuHandlers\Quenderlock' \
  '{40C17334-BAB2-4682-9C86-AA4857FF4B17}' libshquenderlock.so quenderlock_is1 n || code=$?
[[ $code -eq 1 ]] || fail "registration ended with $code"
scripts=$home/.local/share/nautilus/scripts/Quenderlock
[[ -x $scripts/View\ Filename ]] || fail "no Nautilus scripts"

# Runs a script as Nautilus does, in the background; its process id in $script_pid.
run_script() {
  local script=$1; shift
  (cd "$data" && exec "$scripts/$script" "$@") >"$sandbox/script.log" 2>&1 &
  script_pid=$!
}
close_window() {
  xdotool windowfocus --sync "$1"
  xdotool key Return
  wait_for "! kill -0 $script_pid" 20 || fail "the window did not close"
  wait "$script_pid" || fail "the launcher ended with $?"
}

# 1. View Password Hint.
run_script "View Password Hint" "two words.drp" "notes.txt"
wait_for "visible '^Quenderlock - View Password Hint\$'" 30 || fail "no View Password Hint window"
window=$(visible '^Quenderlock - View Password Hint$' | head -1)
sleep 0.5; shoot "$window" shellext-launcher-view-password-hint
close_window "$window"
grep -q "notes.txt: not an encrypted (.drp) file, skipped" "$sandbox/script.log" || fail "the plain file was not named"

# 2. Enter Password, then View Filename.
run_script "View Filename" "two words.drp" $'new\nline.drp'
wait_for "visible '^Quenderlock - Enter Password\$'" 30 || fail "no Enter Password window"
window=$(visible '^Quenderlock - Enter Password$' | head -1)
xdotool windowfocus --sync "$window"
xdotool type --delay 30 'sesame'
xdotool key Return
wait_for "visible '^Quenderlock - View Filename\$'" 30 || fail "no View Filename window"
window=$(visible '^Quenderlock - View Filename$' | head -1)
sleep 0.5; shoot "$window" shellext-launcher-view-filename
close_window "$window"

# 3. Create SFX on five selected names.
run_script "Create SFX" "two words.drp" "alpha 'q'.drp" $'new\nline.drp' $'bad\xff.drp' notes.txt
wait_for "visible '^Quenderlock - Create SFX\$'" 30 || fail "no Create SFX window"
window=$(visible '^Quenderlock - Create SFX$' | head -1)
wait_for "[[ -e '$data/two words.exe' && -e \"$data/alpha 'q'.exe\" && -e \"$data/\"\$'new\\nline.exe' ]]" 60 \
  || fail "the programs were not made: $(ls "$data")"
sleep 1; shoot "$window" shellext-launcher-create-sfx
close_window "$window"
[[ ! -e "$data/"$'bad\xff.exe' && ! -e "$data/notes.exe" ]] || fail "a program was made from a file it must not use"
[[ -e "$data/two words.drp" ]] || fail "Create SFX erased an encrypted file"

# The programs restore their files under wine, password on standard input (one prefix, and a
# home of its own for what wine writes there).
wine=$(command -v wine64 || command -v wine || true)
[[ -z $wine && -x /usr/lib/wine/wine64 ]] && wine=/usr/lib/wine/wine64
[[ -n $wine ]] || fail "wine64 is needed (Debian package wine64; scripts/setup.sh)"
wineserver=$(dirname "$wine")/wineserver64; [[ -x $wineserver ]] || wineserver=$(dirname "$wine")/wineserver
timeout 300 env HOME="$sandbox/winehome" WINEPREFIX="$sandbox/wine" WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=' DISPLAY= \
  "$wine" wineboot -i >/dev/null 2>&1 || fail "wineboot failed"
for name in "two words" "alpha 'q'"; do
  out=$(cd "$data" && printf 'sesame\r\n' | timeout 120 env HOME="$sandbox/winehome" WINEPREFIX="$sandbox/wine" WINEDEBUG=-all \
        WINEDLLOVERRIDES='mscoree,mshtml=' DISPLAY= "$wine" "$name.exe" /stdin 2>&1) \
    || fail "$name.exe ended with an error: $out"
  cmp "$data/$name.txt" "$sandbox/originals/$name.txt" || fail "$name.exe restored different contents"
  rm -f "$data/$name.txt"
done

# 4. Unregistering leaves the home as it was.
code=0; "$bin/varn32shextupd" -u 'quenderlock_file\shellex\ContextMenuHandlers\Quenderlock' \
  '{40C17334-BAB2-4682-9C86-AA4857FF4B17}' libshquenderlock.so quenderlock_is1 n || code=$?
[[ $code -eq 1 ]] || fail "unregistration ended with $code"
after=$(snapshot)
[[ $before == "$after" ]] || fail "the home differs after unregistering: $(diff <(echo "$before") <(echo "$after"))"
echo "launcher end to end: all passed"
