#!/usr/bin/env bash
# Start-up under Xvfb: from exec to the visible window titled with the file,
# and the idle resident memory after it, for an empty start, a 1 MB and a
# 50 MB C++ file and a 5 MB single line; geany and gedit the same way when
# installed. Goals: 50 MB under 2 s and under 4x the file size in memory;
# the single line within 1 s.
set -uo pipefail
nerova=${OC_NEROVA_BIN:-build-bench/app/nerova}
work="${OC_BENCH_WORK:-/tmp}/app_start"
mkdir -p "$work"
pids=()
cleanup() {
  local i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null; done
  wait 2>/dev/null
}
trap cleanup EXIT

python3 - "$work" <<'PY'
import os, sys
w = sys.argv[1]
def make(name, size, unit):
    p = os.path.join(w, name)
    if os.path.exists(p) and os.path.getsize(p) >= size: return
    with open(p, "w") as f:
        n = 0
        while n < size:
            f.write(unit); n += len(unit)
make("start_1mb.cpp", 1 << 20, "int f(int x) { return x * 2 + 1; } // note\n")
make("start_50mb.cpp", 50 << 20, "static int value_%d = compute(42, \"text\"); // comment\n")
p = os.path.join(w, "start_line.txt")
if not os.path.exists(p):
    with open(p, "w") as f: f.write("word " * (1 << 20))
PY

exec 3> >(cat >"$work/display")
Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x800x24 >/dev/null 2>&1 &
pids+=($!)
exec 3>&-
for _ in $(seq 100); do grep -q '[0-9]' "$work/display" 2>/dev/null && break; sleep 0.1; done
export DISPLAY=:$(tr -dc '0-9' <"$work/display")
export QT_QPA_PLATFORM=xcb
if [ "$(id -u)" = 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi

# measure PROGRAM TITLE FILE...: seconds to the titled window, idle RSS in MB
measure() {
  local program=$1 title=$2
  shift 2
  local home
  home=$(mktemp -d "$work/home.XXXXXX")
  mkdir -m 700 "$home/run"
  local start end pid rss
  start=$(date +%s%N)
  HOME=$home XDG_RUNTIME_DIR=$home/run XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share \
    "$program" "$@" >/dev/null 2>&1 &
  pid=$!
  pids+=("$pid")
  if timeout 180 xdotool search --sync --onlyvisible --name "^$title" >/dev/null 2>&1; then
    end=$(date +%s%N)
    sleep 2
    rss=$(awk '/VmRSS/ {print $2}' "/proc/$pid/status" 2>/dev/null)
    python3 -c "print(f'{($end - $start) / 1e9:9.2f} s {${rss:-0} / 1024:9.0f} MB')"
  else
    echo "  no window"
  fi
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  rm -rf "$home"
}

printf '%-26s %-8s %s\n' "start" "program" "  to window    idle RSS"
for program in nerova geany gedit; do
  bin=$program
  [ "$program" = nerova ] && bin=$nerova
  if [ "$program" != nerova ] && ! command -v "$program" >/dev/null; then
    printf '%-26s %-8s %s\n' "(all)" "$program" "not installed"
    continue
  fi
  extra=()
  [ "$program" = nerova ] && extra=(--new-instance)
  empty_title=Brovane
  [ "$program" != nerova ] && empty_title=.
  printf '%-26s %-8s %s\n' "empty" "$program" "$(measure "$bin" "$empty_title" "${extra[@]}")"
  for f in start_1mb.cpp start_50mb.cpp start_line.txt; do
    printf '%-26s %-8s %s\n' "$f" "$program" "$(measure "$bin" "$f" "${extra[@]}" "$work/$f")"
  done
done
