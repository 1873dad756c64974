#!/usr/bin/env bash
# Writes the seed corpora under fuzz/corpus/: a few small, valid inputs for each target, made
# here (the ".drp" seeds with the project's own command-line program, password "fuzz", as the
# fuzz harnesses derive their keys from it). Usage: fuzz/make_seeds.sh BUILD_DIR
# Existing seeds are rewritten; what campaigns added to the corpora stays.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cli=${1:?build folder}/bin/quenderlock-cli
corpus=$here/corpus
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

seed() { mkdir -p "$corpus/$1"; printf "$3" > "$corpus/$1/$2"; }

# ini_reader: section name, key name (length-prefixed), then the file.
seed ini_reader program '\013Quenderlock\003Pos[Quenderlock]\r\nPos=10,20\r\nSkinName="freelancer"\r\n'
seed ini_reader header '\006Header\013FileVersion[Header]\nFileVersion=0.9\n\n[FOLDER 001]\nPath=/home/a\n'
seed ini_reader blanks '\001a\001b  [ A ]  \n  B  =  "  v  "  \n[a]\nb=second\n'

# drop_block: 0 a whole block, 1 UTF-8 names behind a header, 2 UTF-16LE names, 3 a list.
seed drop_block utf8 '\000\024\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000/home/a\000/tmp/b c\000\000'
seed drop_block names_utf8 '\001/home/a\000/tmp/\303\251\000\000'
seed drop_block names_wide '\002/\000h\000o\000m\000e\000\000\000/\000t\000\000\000\000\000'
seed drop_block list '\003/home/a\000/tmp/b\000relative\000'

# handover_frames: piece size, then frames (activate 33019, dropped files 563 with a block).
seed handover_frames activate '\007\373\200\000\000\000\000\000\000'
seed handover_frames drop '\002\063\002\000\000\035\000\000\000\024\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000/home/a\000\000\373\200\000\000\000\000\000\000'

# encrypt_folders_file: 1 plain text protected first, 0 raw bytes.
seed encrypt_folders_file two_folders '\001[Header]\r\nFileVersion=0.9\r\n[FOLDER 001]\r\nPath=/home/a/docs\r\nPassword=secret\r\nPasswordHint=usual\r\nAlgorithm=3\r\nRecurse=1\r\nObfuscate=0\r\nOverwrite=1\r\nRunOnExit=1\r\nRunOnLogoff=0\r\nRunOnShutdown=1\r\n[FOLDER 002]\r\nPath=/tmp/x\r\nPassword=p\r\nRunOnExit=0\r\nRunOnLogoff=1\r\nRunOnShutdown=0\r\n'
seed encrypt_folders_file raw '\000\211QRYPT2\n0123456789ab0123456789abcdef0123456789abcdef'

# bookmarks_file
seed bookmarks_file two '[Header]\r\nFileVersion=0.9\r\n[Bookmark 001]\r\nName=Work\r\nPath=/home/a/work;/home/a/mail\r\n[Bookmark 002]\r\nName=Photos\r\nPath=/srv/photos\r\n'
seed bookmarks_file no_version '[Bookmark 001]\nName=x\nPath=/a\n'

# password_xml
seed password_xml latin1 'Secr3t&<p\303\244ss>'
seed password_xml unicode 'p\342\202\254ss w\303\266rd  ]]>'
seed password_xml plain 'Xy7#kQ2!vB9@'

# ".drp" seeds: a small file encrypted with AES and with Serpent.
printf 'fuzz\n' > "$work/pw"
printf 'the quick brown fox\n' > "$work/note.txt"
"$cli" --quiet --password-file "$work/pw" --hint "a hint" "$work/note.txt" > /dev/null
"$cli" --quiet --password-file "$work/pw" --algorithm serpent --output-dir "$work/s" "$work/note.txt" > /dev/null
for name in drp_reader sfx_payload; do mkdir -p "$corpus/$name"; done
{ printf '\000'; cat "$work/note.drp"; } > "$corpus/drp_reader/aes"
{ printf '\000'; cat "$work"/s/*.drp; } > "$corpus/drp_reader/serpent"
# sfx_payload: 1 the payload behind a stub of zeros; 0 a whole program (a stub area and payload).
{ printf '\001'; cat "$work/note.drp"; } > "$corpus/sfx_payload/payload"
{ printf '\000'; head -c 52224 /dev/zero; cat "$work"/s/*.drp; } > "$corpus/sfx_payload/program"
# strong_reader: 1 a plaintext the harness encrypts, then changes (byte 1: 0 none, 1 a bit, 2 a
# cut, 3 two chunks swapped, 4 one chunk over another; bytes 2 to 5 the place); 0 a raw file.
seed strong_reader unchanged '\001\000\000\000\000\000the quick brown fox'
seed strong_reader flipped '\001\001\023\004\000\000the quick brown fox'
seed strong_reader cut '\001\002\020\003\000\000the quick brown fox'
{ printf '\001\003\000\000\001\000'; head -c 140000 /dev/zero | tr '\0' 'x'; } > "$corpus/strong_reader/swapped"
"$cli" --quiet --password-file "$work/pw" --strong --output-dir "$work/st" "$work/note.txt" > /dev/null
{ printf '\000'; cat "$work"/st/*.drp; } > "$corpus/strong_reader/raw"
echo "seeds written to $corpus"
