#!/usr/bin/env bash
# The compare views on big inputs: two generated 100,000-line files with
# 1,000 changed, inserted or deleted lines (from opening the tab to the rows
# ready) against GNU diff on them, and two 50,000-entry trees against
# diff -rq; the longest main-thread stall in each; the folder list's filter
# pass per toggle. Goals: within 2x of the peers, no stall over 30 ms.
set -euo pipefail
: "${OC_BENCH_WORK:?}" "${OC_APP_BENCH_BIN:?}"
work="$OC_BENCH_WORK/compare-views"
if [ ! -f "$work/ready" ]; then
  rm -rf "$work"
  mkdir -p "$work"
  python3 - "$work" <<'PY'
import os, random, sys
work = sys.argv[1]
rnd = random.Random(7)
left = [f"line {i}: the quick brown fox jumps over the lazy dog {i * 7919 % 100003}\n" for i in range(100000)]
right = list(left)
for k, i in enumerate(sorted(rnd.sample(range(100000), 1000), reverse=True)):
    if k % 3 == 0:
        right[i] = right[i].replace("lazy", "sleepy")
    elif k % 3 == 1:
        right.insert(i, f"an inserted line {i}\n")
    else:
        del right[i]
open(f"{work}/left.txt", "w").writelines(left)
open(f"{work}/right.txt", "w").writelines(right)
# 500 folders of 99 files a side: 50,000 entries. The right side differs in
# 1 % of the files, lacks some and has some of its own.
for side in ("left", "right"):
    for d in range(500):
        folder = f"{work}/{side}/d{d:03}"
        os.makedirs(folder)
        for f in range(99):
            n = d * 99 + f
            if side == "right" and n % 211 == 0:
                continue
            name = f"f{f:02}.txt" if not (side == "right" and n % 307 == 0) else f"new{f:02}.txt"
            body = f"file {n}\n" * 20
            if side == "right" and n % 97 == 0:
                body += "changed\n"
            with open(f"{folder}/{name}", "w") as out:
                out.write(body)
PY
  touch "$work/ready"
fi
median() {  # median of 5 runs of a command, in ms (diff's exit 1 is an answer)
  python3 - "$@" <<'PY'
import subprocess, sys, time
runs = []
for _ in range(5):
    t = time.perf_counter()
    subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL)
    runs.append((time.perf_counter() - t) * 1e3)
print(sorted(runs)[2])
PY
}
diff_ms=$(LC_ALL=C median diff "$work/left.txt" "$work/right.txt")
diffrq_ms=$(LC_ALL=C median diff -rq "$work/left" "$work/right")
OC_COMPARE_WORK="$work" QT_QPA_PLATFORM=offscreen "$OC_APP_BENCH_BIN" \
  --benchmark_filter='^BM_(CompareFiles100k|CompareFolders50k|FolderShown)' --benchmark_format=json 2>/dev/null \
  > "$work/ours.json"
python3 - "$work/ours.json" "$diff_ms" "$diffrq_ms" <<'PY'
import json, sys
runs = {b["name"]: b for b in json.load(open(sys.argv[1]))["benchmarks"]}
def find(prefix):
    return next(b for n, b in runs.items() if n.startswith(prefix))
unit = {"ns": 1e-6, "us": 1e-3, "ms": 1.0}
for label, prefix, peer, name in (("file view, 100,000 lines", "BM_CompareFiles100k/", float(sys.argv[2]), "diff"),
                                  ("folder view, 50,000 entries", "BM_CompareFolders50k/", float(sys.argv[3]), "diff -rq")):
    b = find(prefix)
    ours = b["real_time"] * unit[b["time_unit"]]
    print(f"{label:28} open to rows {ours:8.1f} ms   {name} {peer:8.1f} ms   ratio {ours / peer:5.2f} (goal 2)"
          f"   longest main-thread stall {b['stall_ms']:5.1f} ms (goal 30)")
b = find("BM_CompareFiles100kCore/")
core = b["real_time"] * unit[b["time_unit"]]
print(f"{'  of which the core diffFiles':28} {core:8.1f} ms   ratio to diff {core / float(sys.argv[2]):5.2f}")
for arg, label in ((0, "initial toggles"), (1, "identical on"), (2, "files only")):
    b = find(f"BM_FolderShown/toggle:{arg}")
    print(f"folder list filter pass, 50,000 entries, {label:16} {b['real_time'] * unit[b['time_unit']]:7.3f} ms")
PY
