#!/usr/bin/env python3
"""Checks that the core's folders include each other only as ARCHITECTURE.md
draws it: the frame includes no module, a module only the folders listed for
it, and nothing includes a module's typed entries or JSON methods."""
import os
import re
import sys


def allowed_map(architecture):
    text = open(architecture, encoding="utf-8").read()
    block = re.search(r"<!-- layers -->\n```\n(.*?)```", text, re.S)
    if not block:
        sys.exit("ARCHITECTURE.md has no layers block")
    allowed = {}
    for line in block.group(1).splitlines():
        m = re.match(r"\s*(\w+)\s*->\s*(.*)$", line)
        if m:
            allowed[m.group(1)] = set(re.findall(r"\w+", m.group(2))) - {"nothing"}
    return allowed


def main():
    src, architecture = sys.argv[1], sys.argv[2]
    allowed = allowed_map(architecture)
    faults = []
    folders = sorted(d for d in os.listdir(src) if os.path.isdir(os.path.join(src, d)))
    for folder in folders:
        if folder not in allowed:
            faults.append(f"{folder}/ is not drawn in ARCHITECTURE.md")
            continue
        for name in sorted(os.listdir(os.path.join(src, folder))):
            path = os.path.join(src, folder, name)
            for n, line in enumerate(open(path, encoding="utf-8"), 1):
                m = re.match(r'\s*#\s*include\s+"(\w+)/([^"]+)"', line)
                if not m:
                    continue
                target, file = m.groups()
                where = f"{folder}/{name}:{n}"
                if file.endswith(".cpp"):
                    faults.append(f"{where} includes a source file {target}/{file}")
                elif target != folder and target not in allowed[folder]:
                    faults.append(f"{where} includes {target}/{file}, above its layer")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
