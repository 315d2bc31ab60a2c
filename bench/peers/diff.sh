#!/usr/bin/env bash
# diff_texts against git diff --patience and GNU diff on the same two pairs
# of files: 20,000 lines with 200 scattered edits, and two unrelated
# 5,000-line files. Prints each tool's time per run and our ratio to it.
set -euo pipefail
dir="$OC_BENCH_WORK/diff"
mkdir -p "$dir"
python3 - "$dir" <<'PY'
import random, sys
d = sys.argv[1]
words = ["if", "return", "value", "index", "count", "(", ")", "{", "}", "=", "+",
         "result", "item", ";"]
def line(rng):
    return " " * (4 * rng.randrange(4)) + " ".join(
        rng.choice(words) for _ in range(2 + rng.randrange(8))) + " " + str(rng.randrange(1000)) + "\n"
rng = random.Random(42)
left = [line(rng) for _ in range(20000)]
right = list(left)
for k in sorted(rng.sample(range(20000), 200), reverse=True):
    kind = rng.randrange(3)
    if kind == 0:
        right[k] = "edited " + right[k]
    elif kind == 1:
        del right[k]
    else:
        right.insert(k, line(rng))
open(f"{d}/scattered_left.txt", "w").write("".join(left))
open(f"{d}/scattered_right.txt", "w").write("".join(right))
open(f"{d}/unrelated_left.txt", "w").write("".join(line(rng) for _ in range(5000)))
open(f"{d}/unrelated_right.txt", "w").write("".join(line(rng) for _ in range(5000)))
PY

# Seconds per run of a command, over enough runs to last about a second.
per_run() {
  local runs=0 start end
  start=$(date +%s%N)
  end=$start
  while [ $((end - start)) -lt 1000000000 ] || [ $runs -lt 3 ]; do
    "$@" >/dev/null 2>&1 || true
    runs=$((runs + 1))
    end=$(date +%s%N)
  done
  python3 -c "print(($end - $start) / $runs / 1e9)"
}

ours=$(OC_BENCH_DIFF_DIR="$dir" "$OC_BENCH_BIN" --benchmark_filter='^BM_DiffTexts/' \
  --benchmark_min_time=0.5 --benchmark_format=json 2>/dev/null |
  python3 -c '
import json, sys
for b in json.load(sys.stdin)["benchmarks"]:
    scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b["time_unit"]]
    print(b["name"].split("/")[1], b["real_time"] * scale)')

for name in scattered unrelated; do
  l="$dir/${name}_left.txt" r="$dir/${name}_right.txt"
  o=$(echo "$ours" | awk -v n="$name" '$1 == n { print $2 }')
  g=$(per_run git diff --no-index --patience "$l" "$r")
  u=$(per_run diff "$l" "$r")
  python3 -c "
o, g, u = $o, $g, $u
print(f'diff_texts {\"$name\":10s} ours {o*1e3:8.2f} ms  git --patience {g*1e3:8.2f} ms  '
      f'GNU diff {u*1e3:8.2f} ms  ratio ours/git {o/g:5.2f}  ours/diff {o/u:5.2f}')"
done
