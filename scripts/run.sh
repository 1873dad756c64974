#!/usr/bin/env bash
# Sets up the machine, builds the two programs and the Windows stub of self-extracting programs
# (no tests or benchmarks: those come with scripts/test.sh) and starts the desktop program (any
# paths given are opened as a drop). Usage: scripts/run.sh [PATH...]
#   --cli  instead runs the command-line sample: quenderlock-cli encrypts a sample folder and
#          decrypts it again, and the result is compared with the original.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" --programs
"$root/scripts/build.sh" "$root/build" -DQL_BUILD_TESTS=OFF -DQL_BUILD_BENCH=OFF
if [[ "${1:-}" != "--cli" ]]; then
  if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    echo "run: no display to show the desktop program on (DISPLAY is not set)." >&2
    echo "run: start it from a desktop session, or try the command-line sample: scripts/run.sh --cli" >&2
    exit 1
  fi
  exec "$root/build/bin/quenderlock" "$@"
fi

cli=$root/build/bin/quenderlock-cli
sample=$(mktemp -d)
trap 'rm -rf "$sample"' EXIT
mkdir -p "$sample/docs/notes" "$sample/restored"
printf 'Quarterly report\n' > "$sample/docs/report.doc"
printf 'Remember the milk.\n' > "$sample/docs/notes/todo.txt"
head -c 1048576 /dev/urandom > "$sample/docs/notes/photo.bin"
cp -r "$sample/docs" "$sample/original"
printf 'sample password\n' > "$sample/password"

echo "== encrypt (AES, hint \"the usual\", originals erased)"
"$cli" --password-file "$sample/password" --hint "the usual" --erase-originals "$sample/docs"
echo "== what the encrypted files tell without the password"
find "$sample/docs" -name '*.drp' -exec "$cli" --info {} +
echo "== decrypt into $sample/restored"
"$cli" --password-file "$sample/password" --output-dir "$sample/restored" "$sample/docs"
for f in report.doc todo.txt photo.bin; do
  original=$(find "$sample/original" -name "$f")
  cmp "$original" "$sample/restored/$f"
done
echo "== sample round trip: every file restored byte for byte"
