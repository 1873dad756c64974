# Sourced by the encrypt-on-exit end-to-end scripts after tests/gui/x_session.sh: the logind
# mock's calls, folders to list and the check that they were encrypted (with quenderlock-cli
# in $cli and the password in $sandbox/password).
# The calls logind received since the mark, without their time stamps.
mark=0
calls() { tail -n +$((mark + 1)) "$QL_LOGIND_CALLS" 2>/dev/null | sed 's/^[0-9.]* //'; }
# Folder $1 with two files in it and one below; a copy is kept to compare with.
make_folder() {
  mkdir -p "$1/sub"
  head -c 300000 /dev/urandom > "$1/report.bin"
  printf 'minutes of the meeting\n' > "$1/minutes.txt"
  head -c 70000 /dev/urandom > "$1/sub/photo.jpg"
  cp -r "$1" "$1.original"
}
# Every original of folder $1 is encrypted, and the encrypted files decrypt to the originals.
check_encrypted() {
  [[ -z $(find "$1" -type f ! -name '*.drp') ]] || fail "not encrypted in $1: $(find "$1" -type f ! -name '*.drp')"
  local out=$sandbox/restored/$(basename "$1")
  mkdir -p "$out"
  (cd "$1" && find . -name '*.drp' -print0 | while IFS= read -r -d '' f; do
     mkdir -p "$out/$(dirname "$f")"
     "$cli" --password-file "$sandbox/password" --output-dir "$out/$(dirname "$f")" "$f" >/dev/null
   done) || fail "a file of $1 does not decrypt"
  diff -r "$1.original" "$out" >/dev/null || fail "the decrypted files of $1 differ from the originals"
}
# The program installs its user service with the list: a systemctl of our own records the calls
# in $sandbox/systemctl.log, so the real service manager is never asked.
mkdir -p "$sandbox/bin"
printf '#!/bin/sh\necho "$*" >> "%s/systemctl.log"\nexit 1\n' "$sandbox" > "$sandbox/bin/systemctl"
chmod +x "$sandbox/bin/systemctl"
export PATH=$sandbox/bin:$PATH
