#!/usr/bin/env python3
"""Checks that every literal key passed to L::t or L::format in the C++
sources under a folder exists in the string table.

usage: check_string_keys.py [--fixtures] FOLDER strings.json
Sources are *.cpp and *.h files; with --fixtures *.cpp.in files instead
(the check's own test inputs). Exits 1 and names each missing key with its
place, and also when no key was found at all."""
import json
import pathlib
import re
import sys

CALL = re.compile(r'\bL::(?:t|format)\(\s*(?:QStringLiteral\(\s*|u8?)?"((?:[^"\\]|\\.)*)"')


def main() -> int:
    args = sys.argv[1:]
    fixtures = args[0] == "--fixtures"
    if fixtures:
        args = args[1:]
    folder, table = pathlib.Path(args[0]), pathlib.Path(args[1])
    keys = {row["key"] for row in json.loads(table.read_text(encoding="utf-8"))}
    missing, seen = [], 0
    for path in sorted(folder.rglob("*")):
        wanted = path.name.endswith(".cpp.in") if fixtures else path.suffix in (".cpp", ".h")
        if not path.is_file() or not wanted:
            continue
        text = path.read_text(encoding="utf-8")
        for match in CALL.finditer(text):
            seen += 1
            if match.group(1) not in keys:
                line = text.count("\n", 0, match.start()) + 1
                missing.append(f"{path}:{line}: key \"{match.group(1)}\" is not in {table.name}")
    for m in missing:
        print(m)
    print(f"{seen} literal keys checked, {len(missing)} missing")
    return 1 if missing or seen == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
