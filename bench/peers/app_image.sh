#!/usr/bin/env bash
# The image viewer on a generated 24-megapixel JPEG: from making the view to
# its first painted frame, against djpeg (libjpeg-turbo) decoding the same
# file to PPM in memory-backed storage (median of 5 runs, its process start
# included); and one full 1280 × 800 frame painted at 400 % (goal under 16 ms).
set -euo pipefail
: "${OC_BENCH_WORK:?}" "${OC_APP_BENCH_BIN:?}"
json=$(QT_QPA_PLATFORM=offscreen "$OC_APP_BENCH_BIN" --benchmark_filter='^BM_Image' --benchmark_format=json 2>/dev/null)
photo="$OC_BENCH_WORK/image_24mp.jpg"
out=$(mktemp "${TMPDIR_FOR_PPM:-/dev/shm}/djpeg.XXXXXX" 2>/dev/null || mktemp)
trap 'rm -f "$out"' EXIT
peer=$(python3 - "$photo" "$out" <<'PY'
import subprocess, sys, time
runs = []
for _ in range(5):
    t = time.perf_counter()
    subprocess.run(["djpeg", "-outfile", sys.argv[2], sys.argv[1]], check=True)
    runs.append((time.perf_counter() - t) * 1e3)
print(sorted(runs)[2])
PY
)
python3 - "$json" "$peer" <<'PY'
import json, sys
b = {x["name"]: x for x in json.loads(sys.argv[1])["benchmarks"]}
def ms(x):
    return x["real_time"] * {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[x["time_unit"]]
peer = float(sys.argv[2])
o = next(v for k, v in b.items() if k.startswith("BM_ImageOpenToFirstPaint"))
p = next(v for k, v in b.items() if k.startswith("BM_ImagePaintAt400"))
print(f"image 24 MP JPEG open to first paint {ms(o):8.1f} ms   djpeg {peer:8.1f} ms   ratio ours/djpeg {ms(o) / peer:5.2f}")
print(f"image frame at {p['scale'] * 100:.0f} %, 1280x800            {ms(p):8.2f} ms (goal < 16)")
PY
