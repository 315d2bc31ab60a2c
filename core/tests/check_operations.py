#!/usr/bin/env python3
"""Checks that each operation lives in the module signatures.def names for
it: its implementation is declared in core/src/<module>/ (the library root's
in core/src/frame/), its typed entry is in that folder's table.cpp, its JSON
method (if it has one) in that folder's json.cpp, and its function of the
face in app/core_client/<module>.cpp; and nowhere else."""
import glob
import os
import re
import sys


def main():
    root = sys.argv[1]
    src = os.path.join(root, "core", "src")
    face = os.path.join(root, "app", "core_client")
    text = open(os.path.join(root, "core", "include", "olmaris_code", "signatures.def"),
                encoding="utf-8").read()
    ops = re.findall(r"^OC_SIGNATURE\((\w+), (\w+), ", text, re.M)
    faults = []

    def where(pattern, files):
        return sorted({os.path.relpath(f, root) for f in files
                       if re.search(pattern, open(f, encoding="utf-8").read(), re.M)})

    tables = glob.glob(os.path.join(src, "*", "table.cpp"))
    methods = glob.glob(os.path.join(src, "*", "json.cpp")) + [os.path.join(src, "frame", "capi.cpp")]
    faces = glob.glob(os.path.join(face, "*.cpp"))
    for module, name in ops:
        folder = "frame" if module == "lib" else module
        if not os.path.isdir(os.path.join(src, folder)):
            faults.append(f"{name}: module {module} has no folder core/src/{folder}")
            continue
        table = os.path.join("core", "src", folder, "table.cpp")
        got = where(rf"\bolmaris_code_fn_func_{name}\(", tables)
        if got != [table]:
            faults.append(f"{name}: typed entry in {got or 'no file'}, expected {table}")
        got = where(rf"^OC_METHOD\({name}\)", methods)
        home = os.path.join("core", "src", folder, "capi.cpp" if folder == "frame" else "json.cpp")
        if got and got != [home]:
            faults.append(f"{name}: JSON method in {got}, expected {home}")
        headers = glob.glob(os.path.join(src, folder, "*.h"))
        if not where(rf"^\S.*\b{name}\(", headers):
            faults.append(f"{name}: not declared in a header of core/src/{folder}/")
        want = os.path.join("app", "core_client", f"{module}.cpp")
        got = where(rf"OC_FACE_CALL\([^;]*?\b{name},", faces)
        if got != [want]:
            faults.append(f"{name}: face function in {got or 'no file'}, expected {want}")
    for f in faults:
        print(f)
    print(f"{len(ops)} operations checked")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
