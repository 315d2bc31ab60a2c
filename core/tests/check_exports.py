#!/usr/bin/env python3
"""Checks the dynamic symbols of the core library against the expected list.

The library exports exactly: one entry and one checksum per operation of
signatures.def, and the symbols of exports.txt (the buffer operations, the
contract version, oc_call/oc_free). Nothing else may leak (no C++ internals,
no symbols of the libraries the core links).
"""
import re
import subprocess
import sys

FIXED = {
    "olmaris_code_buffer_alloc", "olmaris_code_buffer_from_bytes",
    "olmaris_code_buffer_free", "olmaris_code_buffer_reserve",
    "olmaris_code_contract_version", "oc_call", "oc_free",
}


def main():
    lib, expected_file, signatures = sys.argv[1], sys.argv[2], sys.argv[3]
    with open(signatures, encoding="utf-8") as f:
        ops = re.findall(r"^OC_SIGNATURE\(\w+, (\w+), ", f.read(), re.M)
    out = subprocess.run(["nm", "-D", "--defined-only", lib], check=True,
                         capture_output=True, text=True).stdout
    exported = set()
    for line in out.splitlines():
        parts = line.split()
        if len(parts) >= 3 and parts[1] in "TtWwDdBbRrVv":
            exported.add(parts[2].split("@")[0])
    with open(expected_file, encoding="utf-8") as f:
        expected = {l.strip() for l in f if l.strip() and not l.startswith("#")}
    for op in ops:
        expected |= {f"olmaris_code_fn_func_{op}", f"olmaris_code_checksum_{op}"}
    errors = []
    for s in sorted(exported - expected):
        errors.append(f"unexpected export: {s}")
    for s in sorted((FIXED | expected) - exported):
        errors.append(f"missing export: {s}")
    fns = {s[len("olmaris_code_fn_func_"):] for s in exported if s.startswith("olmaris_code_fn_func_")}
    sums = {s[len("olmaris_code_checksum_"):] for s in exported if s.startswith("olmaris_code_checksum_")}
    for n in sorted(fns ^ sums):
        errors.append(f"operation {n} must export both its entry and its checksum")
    if len(fns) != len(ops):
        errors.append(f"{len(fns)} operations exported, {len(ops)} in signatures.def")
    for e in errors:
        print(e)
    print(f"{len(exported)} symbols exported, {len(fns)} operations")
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
