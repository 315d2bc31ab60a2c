#!/usr/bin/env bash
# Find All through the application (controller, face, streaming core call,
# results model) on the core benchmark's trees, against ripgrep and against
# the core's searchFolder alone. Prints totals, ratios, the time to the
# first rows, the longest main-thread stall and how long a superseded
# search takes to stop. Goals: <= 2x rg, <= 1.1x the core, first rows
# < 100 ms, no stall > 30 ms, superseded search stopped < 100 ms.
set -euo pipefail
: "${OC_BENCH_WORK:?}"
bin="${OC_FIND_BENCH_BIN:-$(dirname "$OC_APP_BENCH_BIN")/find_bench}"
if [ ! -x "$bin" ]; then
  echo "app_find: $bin not built, skipped"
  exit 0
fi
out=$("$bin" "$OC_BENCH_WORK")
have_rg=1
command -v rg >/dev/null || have_rg=0
[ "$have_rg" = 1 ] || echo "app_find: ripgrep (rg) not installed, rg ratios skipped"

. "$(dirname "${BASH_SOURCE[0]}")/lib/best_ms.bash"

rg_for() {  # case name -> rg arguments (whole names: "5000_files" must not take "50000")
  case "$1" in
    literal_5000_files_*) echo "-F quokka $OC_BENCH_WORK/search-tree" ;;
    regex_5000_files_*) echo "quo[a-z]+a\\b $OC_BENCH_WORK/search-tree" ;;
    literal_50000_files*) echo "-F quokka $OC_BENCH_WORK/list-tree" ;;
    regex_50000_files*) echo "quo[a-z]+a\\b $OC_BENCH_WORK/list-tree" ;;
  esac
}

echo "$out" | while read -r name rest; do
  if [ "$name" = supersede_ms ]; then
    echo "superseded search stopped after $rest ms (goal < 100)"
    continue
  fi
  set -- $rest
  [ "${1:-}" = core_ms ] || { echo "$name $rest"; continue; }
  core=$2 app=$4 first=$6 stall=$8 matches=${10}
  rg_ms=nan
  if [ "$have_rg" = 1 ]; then
    # shellcheck disable=SC2046
    rg_ms=$(best_ms rg --line-number --column --no-heading $(rg_for "$name"))
  fi
  python3 -c '
import sys
name, core, app, first, stall, matches, rg = sys.argv[1:]
core, app, first, stall, rg = map(float, (core, app, first, stall, rg))
rgr = f"{app/rg:5.2f}" if rg == rg else "  n/a"
print(f"{name:<26} app {app:8.2f} ms  core {core:8.2f} ms  rg {rg:8.2f} ms  app/rg {rgr}  "
      f"app/core {app/core:5.2f}  first rows {first:7.2f} ms  stall {stall:6.2f} ms  matches {matches}")
' "$name" "$core" "$app" "$first" "$stall" "$matches" "$rg_ms"
done
