# Sourced by the peer scripts (scripts/bench runs only bench/peers/*.sh).
# best_ms COMMAND ARGS...: the best of five wall-clock runs, in
# milliseconds; the best, since the machine may be busy with other work.
best_ms() {
  python3 - "$@" <<'PY'
import subprocess, sys, time
best = None
for _ in range(5):
    t = time.perf_counter()
    subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, check=False)
    d = (time.perf_counter() - t) * 1000
    best = d if best is None else min(best, d)
print(f"{best:.3f}")
PY
}
