#!/usr/bin/env bash
# Builds the Debian package, installs it with dpkg -i, runs the installed command-line program
# once (an encrypt and decrypt round trip), purges the package with dpkg -P and checks that
# none of its files is left behind. Changes the machine while it runs: CI only.
# Usage: scripts/package_check.sh [build-folder]   (default: build-pkg)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-pkg}
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)

"$root/scripts/build.sh" "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DQL_BUILD_TESTS=OFF -DQL_BUILD_BENCH=OFF
rm -f "$build"/quenderlock_*.deb
(cd "$build" && cpack -G DEB)
deb=$(ls "$build"/quenderlock_*.deb)
# Debian's own checks of the package: no errors allowed (warnings are printed).
if command -v lintian >/dev/null; then
  lintian --fail-on error "$deb"
fi
listing=$(mktemp)
work=$(mktemp -d)
trap 'rm -rf "$listing" "$work"' EXIT
# Every file and link the package ships (directories may be shared with other packages).
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./|/|' > "$listing"

"${sudo_cmd[@]}" dpkg -P quenderlock >/dev/null 2>&1 || true
"${sudo_cmd[@]}" dpkg -i "$deb"

# The installed programs find their libraries and data.
for program in /usr/bin/quenderlock /usr/bin/quenderlock-cli /usr/bin/scourmill; do
  if ldd "$program" | grep -q "not found"; then
    echo "package: $program misses a library" >&2; ldd "$program" >&2; exit 1
  fi
done
printf 'a secret worth keeping\n' > "$work/note.txt"
printf 'package-check\n' > "$work/password"
/usr/bin/quenderlock-cli --quiet --password-file "$work/password" --erase-originals "$work/note.txt"
/usr/bin/quenderlock-cli --quiet --password-file "$work/password" --erase-originals "$work/note.drp"
[ "$(cat "$work/note.txt")" = "a secret worth keeping" ] || { echo "package: round trip failed" >&2; exit 1; }
[ -f /usr/share/quenderlock/win32.sfx ] || { echo "package: win32.sfx missing" >&2; exit 1; }

"${sudo_cmd[@]}" dpkg -P quenderlock
left=0
while read -r path; do
  if [ -e "$path" ] || [ -L "$path" ]; then echo "package: left behind: $path" >&2; left=1; fi
done < "$listing"
if dpkg-query -W -f='${db:Status-Abbrev}' quenderlock 2>/dev/null | grep -qv '^un'; then
  echo "package: dpkg still knows quenderlock: $(dpkg-query -W -f='${db:Status-Abbrev}' quenderlock)" >&2; left=1
fi
[ -e /usr/share/quenderlock ] && { echo "package: /usr/share/quenderlock left behind" >&2; left=1; }
[ -e /usr/lib/quenderlock ] && { echo "package: /usr/lib/quenderlock left behind" >&2; left=1; }
[ "$left" -eq 0 ] && echo "package: installed, ran and removed cleanly"
exit $left
