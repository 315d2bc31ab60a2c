# Viewers: the image viewer and the Markdown reader take the zoom keys (not
# the editor font), the side preview runs no page script and hands links to
# the desktop, and a locked PDF unlocks, searches and zooms, and comes back
# locked after a restart. Sourced by scripts/e2e.

viewers=$tmp/viewers
mkdir -p "$viewers/bin"
settings=$XDG_CONFIG_HOME/Brovane/OlmarisCode.conf

# shot NAME: a dump of the current window (also as NAME.png into
# $OC_E2E_SHOTS when that names a folder, to be looked at).
shot() {
  timeout 10 xwd -silent -id "$window" -out "$viewers/$1.xwd" 2>/dev/null
  if [ -n "${OC_E2E_SHOTS:-}" ]; then convert "xwd:$viewers/$1.xwd" "$OC_E2E_SHOTS/$1.png" 2>/dev/null; fi
}
# differ A B / alike A B: share of the pixels that differ between two dumps.
pixels_apart() { compare -metric AE -fuzz 2% "$viewers/$1.xwd" "$viewers/$2.xwd" null: 2>&1 | cut -d' ' -f1; }
differ() { local n; n=$(pixels_apart "$1" "$2"); [ -n "$n" ] && [ "${n%.*}" -gt 2000 ] 2>/dev/null; }
alike() { local n; n=$(pixels_apart "$1" "$2"); [ -n "$n" ] && [ "${n%.*}" -lt 2000 ] 2>/dev/null; }
# setting KEY: its value in the settings file, empty when absent.
setting() {
  python3 - "$settings" "$1" <<'PY'
import configparser, sys
c = configparser.RawConfigParser()
c.optionxform = str
try:
    c.read(sys.argv[1])
    print(c.get("General", sys.argv[2]))
except Exception:
    print("")
PY
}
# shows_change BEFORE AFTER: AFTER, shot again until it differs from BEFORE.
shot_differs() { shot "$2" && differ "$1" "$2"; }
shows_change() { wait_until 8 shot_differs "$1" "$2"; }
near() { python3 -c 'import sys; sys.exit(0 if abs(float(sys.argv[1]) - float(sys.argv[2])) < 1e-9 else 1)' "$1" "$2" 2>/dev/null; }
# cycle_to TITLE: Ctrl+Tab until the window bears that title (at most 5).
cycle_to() {
  local i
  for i in 1 2 3 4 5; do
    timeout 2 xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 && return 0
    timeout 5 xdotool key ctrl+Tab
    sleep 0.5
  done
  timeout 2 xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1
}

# 1. The zoom keys on an image tab and a Markdown tab in reader mode go to
# those views: the reader's scale is stored, the editor's font is untouched.
python3 - "$viewers/pic.png" <<'PY'
import struct, sys, zlib
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
w, h = 320, 200
rows = b"".join(b"\0" + b"".join(bytes((x * 255 // w, y * 255 // h, 160)) for x in range(w)) for y in range(h))
open(sys.argv[1], "wb").write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
                              + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))
PY
printf '# Notes\n\nA first paragraph.\n\n## Part one\n\nText.\n\n## Part two\n\nMore text.\n' >"$viewers/notes.md"
font_before=$(setting oc.fontSize)
start_app "$viewers" notes.md pic.png
check "the image tab is shown" find_window pic.png
sleep 1
shot image
timeout 5 xdotool key ctrl+equal
check "Ctrl+= zooms the image" shows_change image image_zoomed
check "Ctrl+Tab reaches the Markdown tab" cycle_to notes.md
find_window notes.md
timeout 5 xdotool key ctrl+shift+r
sleep 1.5
shot reader
for _ in 1 2 3; do timeout 5 xdotool key ctrl+equal; sleep 0.2; done
check "the reader's page grew with its scale" shows_change reader reader_zoomed
shot reader_done
timeout 5 xdotool key ctrl+shift+r
check "leaving reader mode shows the editor" shows_change reader_done editing
timeout 5 xdotool key ctrl+shift+v
check "the side preview opens beside the editor" shows_change editing md_preview
timeout 5 xdotool key ctrl+q
check "quit from the reader exits 0" exited_with 0
check "the reader's scale is stored at 1.3" near "$(setting oc.readerScale)" 1.3
check "the editor's font size is untouched" [ "$(setting oc.fontSize)" = "$font_before" ]

# 2. The side preview of an HTML page: its image loads, its script and its
# refresh never run, and a click on its link goes to the desktop's opener.
rm -f "$session"
port=$((20000 + RANDOM % 20000))
mkdir -p "$viewers/site"
cp "$viewers/pic.png" "$viewers/site/img.png"
cat >"$viewers/page.html" <<HTML
<html><head><meta http-equiv="refresh" content="1;url=http://127.0.0.1:$port/refresh">
<script src="http://127.0.0.1:$port/ran.js"></script></head>
<body style="margin:0"><a href="http://127.0.0.1:$port/link" style="display:block;width:100vw;height:100vh">
<img src="http://127.0.0.1:$port/img.png"></a></body></html>
HTML
(cd "$viewers/site" && exec python3 -m http.server --bind 127.0.0.1 "$port") >"$viewers/server.log" 2>&1 &
pids+=($!)
printf '#!/bin/sh\nprintf "%%s\\n" "$*" >>"%s/opened"\n' "$viewers" >"$viewers/bin/xdg-open"
chmod +x "$viewers/bin/xdg-open"
wait_until 10 python3 -c "import socket; socket.create_connection(('127.0.0.1', $port), 1)" 2>/dev/null
PATH=$viewers/bin:$PATH start_app "$viewers" page.html
check "the HTML page's tab is shown" find_window page.html
timeout 5 xdotool key ctrl+shift+v
check "the preview loads the page's image" wait_until 10 grep -q 'GET /img.png' "$viewers/server.log"
sleep 2
shot preview
check "the page's script was never fetched" bash -c "! grep -q 'ran.js' '$viewers/server.log'"
check "the page's refresh never ran" bash -c "! grep -q '/refresh' '$viewers/server.log'"
eval "$(timeout 5 xdotool getwindowgeometry --shell "$window")"
timeout 5 xdotool mousemove --window "$window" $((WIDTH * 3 / 4)) $((HEIGHT / 2)) click 1
check "a click on the link reaches the desktop's opener" wait_until 10 grep -q "127.0.0.1:$port/link" "$viewers/opened"
check "the server never saw the link" bash -c "! grep -q 'GET /link' '$viewers/server.log'"
timeout 5 xdotool key ctrl+q
check "quit from the preview exits 0" exited_with 0

# 3. A locked PDF: a wrong password, the right one, a search and a zoom; a
# restart shows the form again.
rm -f "$session"
pdf_gen=$(dirname "$NEROVA")/viewers/pdf_gen
"$pdf_gen" 12 "$viewers/open.pdf" && qpdf --encrypt secret owner 256 -- "$viewers/open.pdf" "$viewers/locked.pdf"
start_app "$viewers" locked.pdf
check "the PDF tab is shown" find_window locked.pdf
sleep 1
shot locked
timeout 10 xdotool type --delay 30 "wrong"
timeout 5 xdotool key Return
sleep 0.5
timeout 10 xdotool type --delay 30 "secret"
timeout 5 xdotool key Return
check "the unlocked PDF shows its pages" shows_change locked unlocked
timeout 5 xdotool key ctrl+f
timeout 10 xdotool type --delay 30 "resume"
timeout 5 xdotool key Return
sleep 0.5
timeout 5 xdotool key ctrl+equal
check "the search and zoom changed the view" shows_change unlocked searched
timeout 5 xdotool key ctrl+q
check "quit from the PDF exits 0" exited_with 0
check "the state file lists the PDF tab" session_holds "$viewers/locked.pdf"
start_app "$tmp"
check "a restart shows the PDF tab again" find_window locked.pdf
sleep 1.5
shot relocked
check "a restart shows the password form again" alike locked relocked
timeout 5 xdotool key ctrl+q
check "the last viewer window quits with 0" exited_with 0
