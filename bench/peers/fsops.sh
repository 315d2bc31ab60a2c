#!/usr/bin/env bash
# list_dir of a 20,000-entry folder against `ls -f` on the same folder. ls -f
# reads the names alone, while list_dir also reads each entry's metadata and
# sorts, so the ratio shows the price of that work over the bare listing.
# Each ls run also pays for starting a process (about a millisecond).
set -euo pipefail
dir="$OC_BENCH_WORK/fsops-20k"
if [ ! -d "$dir" ] || [ "$(ls -f "$dir" | wc -l)" -ne 20002 ]; then
  rm -rf "$dir"
  mkdir -p "$dir"
  (cd "$dir" && seq 0 19999 | awk '{ print ($1 % 10 == 0 ? "d" : "f") " entry_" $1 }' |
    while read -r kind name; do
      if [ "$kind" = d ]; then mkdir "$name"; else : >"$name.txt"; fi
    done)
fi
ours_ms=$(OC_BENCH_LIST_DIR="$dir" "$OC_BENCH_BIN" --benchmark_filter='^BM_ListDir/' \
  --benchmark_min_time=0.5 --benchmark_format=json 2>/dev/null |
  python3 -c 'import json, sys
b = json.load(sys.stdin)["benchmarks"][0]
scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
print(b["real_time"] * scale)')
# Mean milliseconds of one `ls` run with the given flags.
time_ls() {
  local runs=$1 start end
  shift
  ls "$@" "$dir" >/dev/null
  start=$(date +%s%N)
  for _ in $(seq "$runs"); do ls "$@" "$dir" >/dev/null; done
  end=$(date +%s%N)
  echo "($end - $start) / 1e6 / $runs"
}
ls_f=$(time_ls 30 -f)
# ls -lU also reads every entry's metadata: the like-for-like peer.
ls_lu=$(time_ls 5 -lU)
python3 -c "
ours, f, lu = $ours_ms, $ls_f, $ls_lu
print(f'list_dir 20000 entries: {ours:.2f} ms   ls -f: {f:.2f} ms   ratio list_dir/ls -f: {ours / f:.2f}')
print(f'                                    ls -lU: {lu:.2f} ms   ratio list_dir/ls -lU: {ours / lu:.2f}')"
