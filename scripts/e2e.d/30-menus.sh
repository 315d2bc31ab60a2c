# Menu shortcuts through the real X keymap: the shifted bracket keys, the
# tab keys and the numbered tabs, Go to Line, and Zoom In on Ctrl+Shift+=
# (which X delivers as Ctrl++). Sourced by scripts/e2e.

menus_dir=$tmp/menus
mkdir -p "$menus_dir"
printf 'a1\na2\n' >"$menus_dir/a.txt"
printf 'b1\nb2\nb3\n' >"$menus_dir/b.txt"
printf 'c1\n' >"$menus_dir/c.txt"

# menus_title_is NAME: the window's title is NAME within 5 s.
menus_title_is() {
  wait_until 5 bash -c '[ "$(xdotool getwindowname "$1" 2>/dev/null)" = "$2" ]' _ "$window" "$1"
}

menus_key() { timeout 5 xdotool key "$1"; }

start_app "$menus_dir" a.txt b.txt c.txt
check "menus: the last of three files is active" find_window c.txt
menus_key ctrl+shift+bracketright
check "menus: Ctrl+Shift+] wraps to the first tab" menus_title_is a.txt
menus_key ctrl+shift+bracketleft
check "menus: Ctrl+Shift+[ goes back to the last tab" menus_title_is c.txt
menus_key ctrl+Tab
check "menus: Ctrl+Tab goes on to the first tab" menus_title_is a.txt
menus_key ctrl+2
check "menus: Ctrl+2 selects the second tab" menus_title_is b.txt

menus_key ctrl+l
check "menus: Ctrl+L opens Go to Line" find_window "Go to Line…"
timeout 5 xdotool type --delay 30 "2"
menus_key Return
check "menus: the dialog closes back to the file" wait_until 10 has_focus b.txt
timeout 5 xdotool type --delay 30 "X"
menus_key ctrl+s
check "menus: typing after Go to Line lands at the start of line 2" \
  wait_until 5 bytes_are "$menus_dir/b.txt" 'b1\nXb2\nb3\n'

menus_key ctrl+shift+equal
check "menus: Ctrl+Shift+= stores font size 14" \
  wait_until 5 grep -qx 'oc.fontSize=14' "$XDG_CONFIG_HOME/Brovane/OlmarisCode.conf"

menus_key ctrl+q
check "menus: quit exits 0" exited_with 0
