# Compare: two folders through two of Qt's own dialogs (one folder each,
# the second after a short pause), two files chosen at once in one dialog,
# the next difference from the menu's F7, and a state file without the
# comparison tabs.
cmp=$tmp/compare
mkdir -p "$cmp/l" "$cmp/r"
printf 'one\n' >"$cmp/l/x.txt"
printf 'two\n' >"$cmp/r/x.txt"
printf 'a\nb\nc\n' >"$cmp/a.txt"
printf 'a\nB\nc\n' >"$cmp/b.txt"
printf 'start\n' >"$cmp/start.txt"

# choose_in_dialog TITLE TEXT: types TEXT into the Qt file dialog of that
# title and presses Return. On a slow machine the dialog's completer may
# still be open and take that Return for itself; while the dialog stays,
# Return is pressed again (at most twice more).
dialog_gone() { [ -z "$(timeout 5 xdotool search --onlyvisible --name "^$1\$" 2>/dev/null)" ]; }
choose_in_dialog() {
  local tries
  timeout 10 xdotool type --delay 20 "$2"
  sleep 0.5  # the dialog completes the typed path as it goes
  timeout 5 xdotool key Return
  for tries in 1 2; do
    wait_until 3 dialog_gone "$1" && return
    timeout 5 xdotool key Return
  done
}

start_app "$cmp" start.txt
check "compare: the window is up" find_window start.txt
timeout 5 xdotool key ctrl+alt+shift+d
check "compare folders: the first dialog asks for the left folder" find_window "Choose the left folder"
choose_in_dialog "Choose the left folder" "$cmp/l"
check "compare folders: the second dialog asks for the right side" find_window "Now choose the right side"
choose_in_dialog "Now choose the right side" "$cmp/r"
check "compare folders: the tab is titled by both folders" wait_until 10 has_focus "l ↔ r"
timeout 5 xdotool key ctrl+alt+d
check "compare files: the dialog asks for the left side or both" \
  find_window 'Choose the left side \(or select both with Ctrl-click\)'
choose_in_dialog 'Choose the left side \(or select both with Ctrl-click\)' "\"$cmp/a.txt\" \"$cmp/b.txt\""
check "compare files: both chosen at once open their comparison" wait_until 10 has_focus "a.txt ↔ b.txt"
timeout 5 xdotool key F7
timeout 5 xdotool key ctrl+q
check "compare: quit exits 0" exited_with 0
check "compare: the state file keeps the text tab" session_holds "$cmp/start.txt"
check "compare: the state file lists no comparison" eval '! session_holds "↔" && ! session_holds "$cmp/b.txt"'
