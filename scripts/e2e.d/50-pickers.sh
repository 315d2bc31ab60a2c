# Go to File and the command palette from the keyboard: Ctrl+P finds a file
# of the open folder by a part of its name and opens it; Ctrl+Shift+P runs a
# text tool on it, and Ctrl+S writes the result.
picks=$tmp/pickers
mkdir -p "$picks"
printf 'a\n' >"$picks/alpha.txt"
printf 'hello\n' >"$picks/beta.txt"
# Started in English, whatever the machine's language; the settings of
# earlier scenarios come back afterwards.
pickers_conf=$XDG_CONFIG_HOME/Brovane/OlmarisCode.conf
mkdir -p "$XDG_CONFIG_HOME/Brovane"
if [ -f "$pickers_conf" ]; then mv "$pickers_conf" "$tmp/pickers-saved.conf"; fi
printf '[General]\noc.uiLanguage=en\n' >"$pickers_conf"

start_app "$picks" -openFolder "$picks"
# The window of this process, whatever it is titled with no tab open.
pickers_window() {
  window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$app" 2>/dev/null | head -n 1)
  [ -n "$window" ] && timeout 5 xdotool windowfocus --sync "$window"
}
check "pickers: the folder's window opens" pickers_window
timeout 5 xdotool key ctrl+p
check "pickers: Ctrl+P opens Go to File" find_window "Go to File…"
timeout 10 xdotool type --delay 40 "bet"
sleep 0.3
timeout 5 xdotool key Return
# The window takes the keyboard back by itself when a dialog closes.
check "pickers: Go to File opens the file typed, keyboard back" wait_until 10 has_focus beta.txt
timeout 5 xdotool key ctrl+shift+p
check "pickers: Ctrl+Shift+P opens the palette" find_window "Command Palette…"
timeout 10 xdotool type --delay 40 "upper"
sleep 0.3
timeout 5 xdotool key Return
check "pickers: the palette closes back to the file" wait_until 10 has_focus beta.txt
timeout 5 xdotool key ctrl+s
check "pickers: the palette's tool changed the text that was saved" \
  wait_until 5 bytes_are "$picks/beta.txt" 'HELLO\n'
check "pickers: the other file is untouched" bytes_are "$picks/alpha.txt" 'a\n'
timeout 5 xdotool key ctrl+q
check "pickers: quit exits 0" exited_with 0
rm -f "$pickers_conf"
if [ -f "$tmp/pickers-saved.conf" ]; then mv "$tmp/pickers-saved.conf" "$pickers_conf"; fi
