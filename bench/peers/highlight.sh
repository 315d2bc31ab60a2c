#!/usr/bin/env bash
# Times highlight() cold on whole files beside kate-syntax-highlighter and
# `batcat --color=always` on the same files (written by core_bench into
# $OC_BENCH_WORK/highlight), best of three each, and prints our time over
# theirs; then the re-highlighting of a text after a one-character edit.
set -euo pipefail
: "${OC_BENCH_BIN:?}" "${OC_BENCH_WORK:?}"
json="$OC_BENCH_WORK/highlight-bench.json"
"$OC_BENCH_BIN" --benchmark_filter='BM_(Highlight|EditRehighlight)/' --benchmark_min_time=0.01 \
  --benchmark_repetitions=3 --benchmark_format=json >"$json" 2>/dev/null
dir="$OC_BENCH_WORK/highlight"

python3 - "$json" "$dir" <<'PY'
import json, shutil, subprocess, sys, time

runs = json.load(open(sys.argv[1]))["benchmarks"]
def ours_ms(name):
    t = [b["real_time"] for b in runs if b.get("run_type") == "iteration" and b["run_name"] == name]
    return min(t) if t else None

def best_ms(cmd):
    best = None
    for _ in range(3):
        t = time.perf_counter()
        r = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        d = (time.perf_counter() - t) * 1000
        if r.returncode != 0:
            return None
        best = d if best is None else min(best, d)
    return best

d = sys.argv[2]
kate = shutil.which("kate-syntax-highlighter")
bat = shutil.which("batcat")
# label, our benchmark, input file, kate syntax, bat language, goal over kate
rows = [
    ("jquery.js (JavaScript, 280 KB)", "BM_Highlight/jquery_js", "input0.js", "JavaScript", "js", 1.5),
    ("jquery.min.js", "BM_Highlight/jquery_min_js", "input1.js", "JavaScript", "js", None),
    ("libstdc++ 1 MB (C++)", "BM_Highlight/libstdcxx_1mb", "input2.cpp", "C++", "cpp", 3.0),
    ("docs 1 MB (Markdown)", "BM_Highlight/markdown_1mb", "input3.md", "Markdown", "md", None),
    ("libstdc++ 3 MiB (C++)", "BM_Highlight/libstdcxx_3mib", "input4.cpp", "C++", "cpp", None),
]
for label, name, f, syntax, lang, goal in rows:
    o = ours_ms(name)
    if o is None:
        print(f"highlight {label}: no timing of ours ({name})")
        continue
    path = f"{d}/{f}"
    k = best_ms([kate, "-f", "ansi", "-s", syntax, path]) if kate else None
    b = best_ms([bat, "--color=always", "--paging=never", "--style=plain", f"--language={lang}", path]) if bat else None
    line = f"highlight {label:<32} ours {o:8.1f} ms"
    line += f"   kate {k:8.1f} ms ratio {o/k:5.2f}" if k else "   kate n/a"
    line += f"   batcat {b:8.1f} ms ratio {o/b:5.2f}" if b else "   batcat n/a"
    if goal is not None and k:
        line += f"   goal <= {goal} vs kate: {'met' if o / k <= goal else 'NOT met'}"
    print(line)

for label, name, goal in [("jquery.js", "BM_EditRehighlight/jquery_js", 10),
                          ("libstdc++ 3 MiB (C++)", "BM_EditRehighlight/libstdcxx_3mib", 50)]:
    o = ours_ms(name)
    if o is None:
        print(f"re-highlight after a one-character edit, {label}: no timing ({name})")
        continue
    print(f"re-highlight after a one-character edit, {label:<24} {o:8.1f} ms   goal < {goal} ms: "
          f"{'met' if o < goal else 'NOT met'}")
PY
