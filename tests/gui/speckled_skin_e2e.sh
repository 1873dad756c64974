#!/usr/bin/env bash
# The desktop program with a skin whose shape is as fragmented as a shape can be, on Xvfb: a
# 4096 x 4096 bitmap of alternating transparent and opaque pixels (8.4 million rectangles as a
# region, more than any X request may carry). The program shows the skinned window, keeps
# running and quits normally when asked. Usage: speckled_skin_e2e.sh QUENDERLOCK
# (exit 77: no Xvfb or xdotool here)
set -euo pipefail
program=$(realpath "$1")
source "$(dirname "$0")/x_session.sh"
export XDG_DATA_HOME=$sandbox/data

skin=$XDG_DATA_HOME/quenderlock/skins/speckled
mkdir -p "$skin" "$XDG_CONFIG_HOME/Quenderlock"
python3 - "$skin/speckled.bmp" <<'PY'
import struct, sys
edge = 4096
magenta, white = b"\xff\x00\xff", b"\xff\xff\xff"   # blue, green, red
rows = [(magenta + white) * (edge // 2), (white + magenta) * (edge // 2)]
pixels = b"".join(rows[y % 2] for y in range(edge))
header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
info = struct.pack("<IiiHHIIiiII", 40, edge, edge, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
open(sys.argv[1], "wb").write(header + info + pixels)
PY
cat > "$skin/speckled.ini" <<'INI'
[skin]
file_version=1.0
bitmap_file=speckled.bmp
bitmap_transparent_rgb=255,0,255
title=Speckled
title_rect=30,4,190,24
title_font=DejaVu Sans,12
title_rgb=255,0,0
title_align=left
about_rect=30,28,190,44
about_font=DejaVu Sans,8
about_rgb=0,0,255
about_align=right
progress_curr_rect=10,60,190,72
progress_curr_complete_rgb=0,255,0
progress_curr_incomplete_rgb=0,0,0
progress_overall_rect=10,80,190,92
progress_overall_complete_rgb=255,255,0
progress_overall_incomplete_rgb=0,64,64
progress_font=DejaVu Sans,6
progress_text_rgb=255,255,255
progress_draw_edges=false
INI
printf '[Quenderlock]\nSkinName=speckled\n' > "$XDG_CONFIG_HOME/Quenderlock/Quenderlock.ini"

"$program" >"$sandbox/program.log" 2>&1 &
pid=$!
started+=("$pid")
# The skinned window: the bitmap's size, not the classic 130 x 130 nor a message box.
wait_for "xdotool getwindowgeometry \$(xdotool search --all --onlyvisible --pid $pid --name '^Quenderlock\$' | head -1) \
          | grep -q 'Geometry: 4096x4096'" 60 \
  || fail "no skinned window ($(kill -0 $pid 2>/dev/null && echo running || echo ended)): $(cat "$sandbox/program.log")"
# The X server holds a shape for it (bounding shape, not the plain rectangle).
window=$(xdotool search --all --onlyvisible --pid "$pid" --name '^Quenderlock$' | head -1)
if command -v xwininfo >/dev/null; then
  shape=$(xwininfo -shape -id "$window")
  echo "$shape" | grep -q "Window shape extents" || fail "the window has no shape: $shape"
fi
# One more round trip through the program: it still answers, then quits cleanly when asked.
xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
kill -0 "$pid" || fail "the program ended: $(cat "$sandbox/program.log")"
shoot speckled-skin
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
started=()
(( status == 0 )) || fail "the program ended with $status: $(cat "$sandbox/program.log")"
grep -q "Maximum allowed requested length" "$sandbox/program.log" && fail "an X request was refused"
echo "speckled skin: shown, kept running, quit cleanly"
