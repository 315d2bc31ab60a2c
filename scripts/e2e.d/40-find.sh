# Find in folder: Ctrl+Shift+F, a query, Return lists the matches; Down
# enters the list, Return opens the match; the state file then names b.txt
# as the active tab with the caret at the match.
find_fixture=$tmp/find-folder
mkdir -p "$find_fixture"
printf 'nothing\n' >"$find_fixture/a.txt"
printf 'line one\nthe needle here\n' >"$find_fixture/b.txt"

# active_tab_is PATH CARET: the state file's active tab and its caret.
active_tab_is() {
  [ -f "$session" ] && python3 - "$session" "$1" "$2" <<'PY'
import json, sys
s = json.load(open(sys.argv[1]))
tabs = s.get("tabs", [])
i = s.get("active_index", -1)
ok = 0 <= i < len(tabs) and tabs[i].get("path") == sys.argv[2] and tabs[i].get("cursor") == int(sys.argv[3])
sys.exit(0 if ok else 1)
PY
}

start_app "$tmp" "$find_fixture"
check "find: the folder's window" find_window Brovane
timeout 5 xdotool key ctrl+shift+f
sleep 0.5
timeout 10 xdotool type --delay 30 "needle"
timeout 5 xdotool key Return
sleep 1
timeout 5 xdotool key Down
timeout 5 xdotool key Return
check "find: the match opens its file" find_window b.txt
timeout 5 xdotool key ctrl+q
check "find: quit exits 0" exited_with 0
check "find: the state names b.txt with the caret at the match" \
  active_tab_is "$find_fixture/b.txt" 13

# Find in the document: Return in the query steps from match to match and
# never reaches the text, so the file saved afterwards is unchanged.
steps=$tmp/find-steps
mkdir -p "$steps"
printf 'alpha beta\nbeta gamma\nbeta delta\n' >"$steps/f.txt"
start_app "$steps" f.txt
check "find: the file's window" find_window f.txt
timeout 5 xdotool key ctrl+f
sleep 0.5
timeout 10 xdotool type --delay 30 "beta"
for _ in 1 2 3; do
  timeout 5 xdotool key Return
  sleep 0.3
done
timeout 5 xdotool key Escape
sleep 0.3
timeout 5 xdotool key ctrl+s
sleep 0.5
check "find: Return in the query never types over a match" bytes_are "$steps/f.txt" 'alpha beta\nbeta gamma\nbeta delta\n'
timeout 5 xdotool key ctrl+q
check "find: quit after stepping exits 0" exited_with 0
