#!/usr/bin/env bash
# Opening a file into a tab at 1, 10 and 50 MB (UTF-8 and windows-1251)
# against `cat file > /dev/null` plus a bare QString::fromUtf8 (the floor),
# with peak memory; saving the 50 MB text against `cp`; the file list of a
# 50,000-file folder against `rg --files`, and the cached second call.
set -euo pipefail
work="$OC_BENCH_WORK/app_files"
json=$("$OC_APP_BENCH_BIN" --benchmark_filter='^BM_(WorkspaceOpen|ReadAndFromUtf8|WorkspaceSave|AllFiles)' \
  --benchmark_min_time=0.2 --benchmark_format=json 2>/dev/null)
# Median wall time of a command, in seconds.
peer() {
  python3 - "$@" <<'PY'
import subprocess, sys, time
times = []
for _ in range(7):
    t = time.perf_counter()
    subprocess.run(sys.argv[1], shell=True, check=True, stdout=subprocess.DEVNULL)
    times.append(time.perf_counter() - t)
print(sorted(times)[3])
PY
}
declare -A cat_s
for enc in utf8 cp1251; do
  for mb in 1 10 50; do cat_s[$enc$mb]=$(peer "cat $work/${enc}_${mb}mb.txt > /dev/null"); done
done
cp_s=$(peer "cp $work/utf8_50mb.txt $work/cp_target.txt")
rg_s=$(peer "rg --files $work/tree50k")
echo "$json" | CAT="$(for k in "${!cat_s[@]}"; do echo "$k=${cat_s[$k]}"; done)" CP="$cp_s" RG="$rg_s" python3 -c '
import json, os, sys
unit = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
runs = {b["name"]: b for b in json.load(sys.stdin)["benchmarks"]}
sec = lambda b: b["real_time"] * unit[b["time_unit"]]
cat = dict(line.split("=") for line in os.environ["CAT"].split())
print("open                     ours ms  peak MB   floor ms (cat + fromUtf8)  floor peak MB  ratio")
for enc, key in ((0, "utf8"), (1, "cp1251")):
    for mb in (1, 10, 50):
        ours = runs[f"BM_WorkspaceOpen/enc:{enc}/MB:{mb}/manual_time"]
        floor = runs[f"BM_ReadAndFromUtf8/enc:{enc}/MB:{mb}"]
        f = float(cat[f"{key}{mb}"]) + sec(floor)
        name = "UTF-8" if enc == 0 else "windows-1251"
        print(f"{name:13} {mb:3} MB {sec(ours)*1e3:9.1f} {ours['"'"'peak_MB'"'"']:8.1f} {f*1e3:12.1f} {floor['"'"'peak_MB'"'"']:22.1f} {sec(ours)/f:8.2f}")
save = sec(runs["BM_WorkspaceSave"])
cp = float(os.environ["CP"])
print(f"save 50 MB UTF-8          ours {save*1e3:8.1f} ms  cp {cp*1e3:8.1f} ms  ratio {save/cp:6.2f}")
walk = sec(runs["BM_AllFilesFirstWalk"])
cached = sec(runs["BM_AllFilesCached"])
rg = float(os.environ["RG"])
print(f"allFiles 50,000 files     first walk {walk*1e3:8.1f} ms  rg --files {rg*1e3:8.1f} ms  ratio {walk/rg:6.2f}")
print(f"allFiles cached           {cached*1e6:8.3f} us  ratio to rg {cached/rg:10.6f}")
'
