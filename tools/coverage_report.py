#!/usr/bin/env python3
"""Groups gcovr's JSON counts: branch coverage of the readers of outside bytes and of subsystems
1-3, and the refusal lines (a throw, or a return of a refusal) of the readers that no test reached.

A reader is a source file that a fuzz target includes (fuzz/*.cpp, by its header's name).
"""
import json
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent

GROUPS = [
    ("subsystem 1: world, towns, economy",
     re.compile(r"^game/Simulation/([^/]+\.cpp|Templates/|Towns/|Kontor/)")),
    ("subsystem 2: convoys, navigation", re.compile(r"^game/Simulation/(Convoys|Map)/")),
    ("subsystem 3: events, letters, messages", re.compile(r"^game/Simulation/Events/")),
]

REFUSAL = re.compile(r"\bthrow\b|return\s+(false|nullptr|-1)\s*;|\bFail\(")


def readers():
    stems = set()
    for target in (ROOT / "fuzz").glob("*.cpp"):
        for include in re.findall(r'#include\s+"([^"]+)\.h"', target.read_text(errors="replace")):
            stem = pathlib.PurePath(include).name
            if not stem.startswith("Fuzz") and stem not in ("VelDataWriters",):
                stems.add(stem)
    return stems


def branches(entry):
    total = taken = 0
    for line in entry["lines"]:
        for b in line.get("branches", []):
            total += 1
            taken += 1 if b["count"] > 0 else 0
    return total, taken


def main():
    data = json.load(open(sys.argv[1]))
    files = {f["file"]: f for f in data["files"] if f["file"].endswith(".cpp")}
    reader_stems = readers()
    reader_files = sorted(p for p in files if pathlib.PurePath(p).stem in reader_stems)
    rows = []
    for label, pattern in GROUPS:
        rows.append((label, [p for p in files if pattern.search(p)]))
    rows.append(("readers of outside bytes (%d files)" % len(reader_files), reader_files))
    print("%-44s %9s %9s %7s" % ("group", "branches", "taken", "share"))
    for label, paths in rows:
        total = taken = 0
        for p in paths:
            t, k = branches(files[p])
            total += t
            taken += k
        share = 100.0 * taken / total if total else 0.0
        print("%-44s %9d %9d %6.1f%%" % (label, total, taken, share))
    missed = []
    for p in reader_files:
        source = (ROOT / p).read_text(errors="replace").splitlines()
        for line in files[p]["lines"]:
            n = line["line_number"]
            if line["count"] == 0 and n <= len(source) and REFUSAL.search(source[n - 1]):
                missed.append("%s:%d: %s" % (p, n, source[n - 1].strip()))
    print("\nrefusals of readers no test reaches: %d" % len(missed))
    for m in missed:
        print("  " + m)


if __name__ == "__main__":
    main()
