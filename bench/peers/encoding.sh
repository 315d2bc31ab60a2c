#!/usr/bin/env bash
# Decoding and encoding of 32 MiB files in UTF-8, windows-1258 and Shift_JIS
# against iconv on the same bytes, and open_text_file of a 50 MB
# windows-1251 file against iconv alone and against uchardet plus iconv,
# beside the floor of reading that file (cat). The peers pay for
# starting a process and reading the file, as opening a file does; our
# decoders and encoders are timed in memory. Ratio above 1: we are faster.
set -euo pipefail
BENCH=${OC_BENCH_BIN:-build-bench/bench/core_bench}

# Best wall time of three runs of a command, in seconds.
best_of_3() {
  python3 - "$@" <<'EOF'
import subprocess, sys, time
best = None
for _ in range(3):
    t = time.perf_counter()
    subprocess.run(sys.argv[1:], check=True, stdout=subprocess.DEVNULL)
    d = time.perf_counter() - t
    best = d if best is None or d < best else best
print("%.6f" % best)
EOF
}

# ---- encoding: decoding and encoding against iconv, opening a legacy file
# against uchardet plus iconv. The benchmark writes its inputs on first use.
encoding_peers() {
  local data=${OC_BENCH_WORK:-/tmp/oc-bench-work}/encoding
  export OC_BENCH_WORK=${OC_BENCH_WORK:-/tmp/oc-bench-work}
  for tool in iconv uchardet; do
    if ! command -v "$tool" >/dev/null; then
      echo "encoding: $tool not found, peers skipped (scripts/setup installs it)"
      return 0
    fi
  done
  local json
  json=$(mktemp)
  "$BENCH" --benchmark_filter='^BM_Encoding' --benchmark_min_time=0.5 \
    --benchmark_format=json --benchmark_out="$json" --benchmark_out_format=json >/dev/null
  local rows=(
    "BM_EncodingDecodeUtf8 decode UTF-8 mixed.utf8 UTF-8 UTF-8"
    "BM_EncodingDecode1258 decode windows-1258 vi.1258 WINDOWS-1258 UTF-8"
    "BM_EncodingDecodeShiftJis decode Shift_JIS ja.sjis SHIFT_JIS UTF-8"
    "BM_EncodingEncodeUtf8 encode UTF-8 mixed.utf8 UTF-8 UTF-8"
    "BM_EncodingEncode1258 encode windows-1258 vi.utf8 UTF-8 WINDOWS-1258"
    "BM_EncodingEncodeShiftJis encode Shift_JIS ja.utf8 UTF-8 SHIFT_JIS"
  )
  local results=()
  for row in "${rows[@]}"; do
    read -r name verb enc file from to <<<"$row"
    local t
    t=$(best_of_3 iconv -f "$from" -t "$to" "$data/$file")
    results+=("$name $verb $enc $data/$file $t")
  done
  local detect conv floor
  detect=$(best_of_3 uchardet "$data/ru.1251")
  conv=$(best_of_3 iconv -f WINDOWS-1251 -t UTF-8 "$data/ru.1251")
  # A pipe, so that cat really reads the file (to /dev/null it may not).
  floor=$(best_of_3 sh -c 'cat "$1" | cat >/dev/null' sh "$data/ru.1251")
  python3 - "$json" "$detect" "$conv" "$floor" "${results[@]}" <<'EOF'
import json, os, sys
runs = {b["name"].split("/")[0]: b for b in json.load(open(sys.argv[1]))["benchmarks"]}
detect, conv, floor = float(sys.argv[2]), float(sys.argv[3]), float(sys.argv[4])
print("encoding peers (ours / iconv throughput; aim: at least 1.0)")
for row in sys.argv[5:]:
    name, verb, enc, path, t = row.split()
    size = os.path.getsize(path)
    ours = runs[name]["real_time"] / 1e3  # ms -> s
    print("  %-6s %-13s %6.0f MB/s  iconv %6.0f MB/s  ratio %.2f"
          % (verb, enc, size / ours / 1e6, size / float(t) / 1e6, float(t) / ours))
ours = runs["BM_EncodingOpenLegacy"]["real_time"] / 1e3
peer = detect + conv
print("open_text_file of a 50 MB windows-1251 file: %.3f s; iconv -f windows-1251 %.3f s;"
      " ours / iconv %.2f (aim: at most 1.00); reading it (cat) %.3f s"
      % (ours, conv, ours / conv, floor))
print("  against uchardet %.3f s + iconv %.3f s = %.3f s: ours / theirs %.2f (aim: under 0.50)"
      % (detect, conv, peer, ours / peer))
EOF
  rm -f "$json"
}

encoding_peers
