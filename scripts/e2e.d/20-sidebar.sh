# The sidebar and the status bar as a user meets them: New File through a
# tree item's menu and the name prompt, a click on a tree file opening it,
# and the status bar's encoding menu converting the file that was read as
# UTF-16LE with a byte-order mark. Rows and buttons are found by clicking
# along the sidebar and the status bar until the window answers.

side_proj=$tmp/side-proj
mkdir -p "$side_proj"
printf '\xff\xfep\x00i\x00c\x00k\x00e\x00d\x00\n\x00' >"$side_proj/pick.txt"

side_popups() { timeout 5 xdotool search --onlyvisible --pid "$app" 2>/dev/null | wc -l; }
side_prompt_open() { timeout 5 xdotool search --onlyvisible --name '^New File$' >/dev/null 2>&1; }
side_title_is() { [ "$(timeout 5 xdotool getwindowname "$window" 2>/dev/null)" = "$1" ]; }

# side_right_click_menu X: right-clicks down the column at X until a menu
# opens; true with the menu open.
side_right_click_menu() {
  local y base
  base=$(side_popups)
  for ((y = 40; y < 400; y += 6)); do
    timeout 5 xdotool mousemove --window "$window" "$1" "$y" click 3
    sleep 0.3
    [ "$(side_popups)" -gt "$base" ] && return 0
  done
  return 1
}

# side_click_until X TITLE: left-clicks down the column at X until the
# window is titled TITLE.
side_click_until() {
  local y
  for ((y = 40; y < 400; y += 6)); do
    timeout 5 xdotool mousemove --window "$window" "$1" "$y" click 1
    sleep 0.2
    side_title_is "$2" && return 0
  done
  return 1
}

# side_status_menu N: clicks along the status bar from its right end until
# the Nth menu button from the right has opened its menu.
side_status_menu() {
  local x y base found=0 inside=0
  eval "$(timeout 5 xdotool getwindowgeometry --shell "$window")"
  y=$((HEIGHT - 13))
  base=$(side_popups)
  for ((x = WIDTH - 4; x > 270; x -= 8)); do
    timeout 5 xdotool mousemove --window "$window" "$x" "$y" click 1
    sleep 0.3
    if [ "$(side_popups)" -gt "$base" ]; then
      if [ "$inside" = 0 ]; then
        found=$((found + 1))
        inside=1
        [ "$found" = "$1" ] && return 0
      fi
      timeout 5 xdotool key Escape
      sleep 0.2
    else
      inside=0
    fi
  done
  return 1
}

start_app "$tmp" -openFolder "$side_proj"
check "sidebar: window with the folder open" find_window Brovane

# New File from the tree menu of pick.txt (its first item), named in the prompt.
if side_right_click_menu 60; then
  timeout 5 xdotool key Down Return
  check "sidebar: the name prompt opens" wait_until 5 side_prompt_open
  timeout 10 xdotool type --delay 30 "made.txt"
  timeout 5 xdotool key Return
else
  check "sidebar: a tree item has a menu" false
fi
check "sidebar: New File makes the file beside the item" wait_until 5 test -f "$side_proj/made.txt"
check "sidebar: the new file opens as the active tab" wait_until 5 side_title_is made.txt

# A click on a file row of the tree opens it.
check "sidebar: a click on a tree file opens it" side_click_until 60 pick.txt

# The encoding menu is the third menu from the right: language, line
# ending, encoding. Its last item is UTF-8 with a byte-order mark.
if side_status_menu 3; then
  timeout 5 xdotool key Up Return
  sleep 0.3
  timeout 5 xdotool key ctrl+s
else
  check "sidebar: the status bar shows the encoding menu" false
fi
check "status bar: converting to UTF-8 BOM and saving writes those bytes" \
  wait_until 5 bytes_are "$side_proj/pick.txt" '\xef\xbb\xbfpicked\n'

timeout 5 xdotool key ctrl+q
check "sidebar: quit exits 0" exited_with 0
