# The main window: two files from the command line, the second shown;
# typing with the editor's aids and saving; both tabs in the state file.
mkdir -p "$tmp/window"
printf 'first\n' >"$tmp/window/first.txt"
printf 'fn main() ' >"$tmp/window/second.rs"

start_app "$tmp/window" first.txt second.rs
check "the title shows the second file of two" find_window second.rs
timeout 5 xdotool key ctrl+End
timeout 10 xdotool type --delay 40 '{'
timeout 5 xdotool key Return
timeout 10 xdotool type --delay 40 'x'
timeout 5 xdotool key ctrl+s
check "typed text saved with the aids' indentation and closing brace" \
  wait_until 5 bytes_are "$tmp/window/second.rs" 'fn main() {\n    x}'
timeout 5 xdotool key ctrl+q
check "quitting from the main window exits 0" exited_with 0
check "the state file holds the first tab" session_holds "$tmp/window/first.txt"
check "the state file holds the second tab" session_holds "$tmp/window/second.rs"
