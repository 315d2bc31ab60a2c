#!/usr/bin/env bash
# The text tools beside their peers on identical inputs: json_format against
# `jq .` on a 10 MB document and on one object of 200,000 members (with the
# 50,000-member object to show the growth stays linear), and sort_asc against
# `LC_ALL=C sort` on 1,000,000 lines. Prints each time and the ratio ours/peer.
set -euo pipefail
: "${OC_BENCH_BIN:?}" "${OC_BENCH_WORK:?}"
command -v jq >/dev/null || { echo "jq not installed: skipping the JSON peers"; }
W="$OC_BENCH_WORK/tools"
mkdir -p "$W"

python3 - "$W" <<'PY'
import json, random, sys
w = sys.argv[1]
r = random.Random(7)
def word():
    return "".join(r.choice("abcdefghijklmnopqrstuvwxyz") for _ in range(r.randint(3, 12)))
items, size = [], 0
while size < 10 * 1024 * 1024:
    it = {"id": len(items), "name": word() + " " + word(), "score": r.randint(0, 99999) / 100,
          "tags": [word(), word() + '\n"q"'], "ok": True,
          "nested": {"a": None, "b": [1, 2, 3], "c": "é"}}
    items.append(it)
    size += len(json.dumps(it, ensure_ascii=False)) + 1
open(f"{w}/doc10mb.json", "w", encoding="utf-8").write(json.dumps(items, ensure_ascii=False))
for n in (50000, 200000):
    open(f"{w}/wide{n}.json", "w").write(
        "{" + ",".join(f'"key{k}":{k * 7}' for k in range(n)) + "}")
open(f"{w}/lines1m.txt", "w").write("".join(word() + " " + word() + "\n" for _ in range(1000000)))
PY

# Our time: one iteration of the tool inside the benchmark binary, in seconds.
ours() {
  OC_TOOL_FILE="$2" OC_TOOL_ID="$1" "$OC_BENCH_BIN" --benchmark_filter='^BM_ToolOnFile$' \
    --benchmark_format=json --benchmark_min_time=0.5 2>/dev/null |
    python3 -c 'import json,sys; b=json.load(sys.stdin)["benchmarks"][0]; print(b["real_time"]/1000)'
}
# The peer's time: best of three whole runs, output discarded, in seconds.
peer() {
  python3 - "$@" <<'PY'
import subprocess, sys, time, os
best = None
for _ in range(3):
    t = time.perf_counter()
    subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, check=True,
                   env=dict(os.environ, LC_ALL="C"))
    d = time.perf_counter() - t
    best = d if best is None else min(best, d)
print(best)
PY
}
report() {
  python3 -c 'import sys; o,p=float(sys.argv[2]),float(sys.argv[3]); print(f"{sys.argv[1]}: ours {o:.3f} s, peer {p:.3f} s, ratio ours/peer {o/p:.2f}")' "$@"
}

if command -v jq >/dev/null; then
  report "json_format 10 MB vs jq ." "$(ours json_format "$W/doc10mb.json")" "$(peer jq . "$W/doc10mb.json")"
  o50=$(ours json_format "$W/wide50000.json")
  o200=$(ours json_format "$W/wide200000.json")
  p50=$(peer jq . "$W/wide50000.json")
  p200=$(peer jq . "$W/wide200000.json")
  report "json_format 200,000 members vs jq ." "$o200" "$p200"
  python3 -c 'import sys; a=[float(x) for x in sys.argv[1:]]; print(f"growth 50,000 -> 200,000 members (linear: x4): ours x{a[1]/a[0]:.2f}, jq x{a[3]/a[2]:.2f}")' "$o50" "$o200" "$p50" "$p200"
fi
report "sort_asc 1,000,000 lines vs LC_ALL=C sort" "$(ours sort_asc "$W/lines1m.txt")" "$(peer sort "$W/lines1m.txt")"
