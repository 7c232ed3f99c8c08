#!/usr/bin/env python3
"""Groups gcovr's JSON counts: branch coverage of the readers of outside bytes and of subsystems
1-3, and the refusal lines (a throw, or a return of a refusal) of the readers that no test reached.

A refusal counts as a reader's when it stands in a reading function of a reader file: one whose
name says it reads, loads, parses, decodes, opens or takes apart outside bytes (READING below; the
function is the one gcov names for the line). Refusals that run only when an allocation fails (in
a bad_alloc handler, after a nothrow allocation, or named so) are listed apart: no input reaches
them. The other refusal lines of reader files (their writers', generators' and rules' failures) are
counted.

A reader is a source file that a fuzz target includes (fuzz/*.cpp, by its header's name), a file
of the engine that reads pictures, fonts, films, sea map tiles, 3D scenes, effect settings or sound
files for the library (the fuzz targets reach these through the engine's own header), or a source
or header of the game that refuses a savegame block (a CLoadExeption thrown in it).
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

# The engine's readers, which the fuzz targets reach through Vantorra.h and the sound player.
ENGINE_READERS = [
    "platform/vantorra/src/VantorraImages.cpp",
    "platform/vantorra/src/VantorraResources.cpp",
    "platform/vantorra/src/VantorraVideo.cpp",
    "platform/vantorra/src/VantorraSeaMap.cpp",
    "platform/vantorra/src/VantorraScene.cpp",
    "platform/vantorra/src/VantorraEffects.cpp",
    "platform/kpx/src/KPXPlayer.cpp",
]

BLOCK_REFUSAL = re.compile(r"\bthrow\s+CLoadExeption\b")

REFUSAL = re.compile(r"\bthrow\b|return\s+(false|nullptr|-1)\s*;|\bFail\(")

READING = re.compile(r"Read|Load|Pars|Decod|Open|Import|Unpack|Decompress|Inflate|FromBytes|Restore|"
                     r"Scan|Fetch|Header|Chunk|Record|Take|Skip|CreateDrawableRaw|Cursor|U8Word|Back$|"
                     r"Value$|Table$|NextSibling")

# Writers and generators share names with readers (a table computed, a record saved): not readers.
NOT_READING = re.compile(r"Write|Save|Compute")

OUT_OF_MEMORY = re.compile(r"bad_alloc|nothrow|out of memory|noMemory|NO_STORAGE|could not be made")


def fuzzed_stems():
    stems = set()
    for target in (ROOT / "fuzz").glob("*.cpp"):
        for include in re.findall(r'#include\s+"([^"]+)\.h"', target.read_text(errors="replace")):
            stem = pathlib.PurePath(include).name
            if not stem.startswith("Fuzz") and stem not in ("VelDataWriters",):
                stems.add(stem)
    return stems


def readers(paths):
    """The reader files among the counted files (sources and headers)."""
    stems = fuzzed_stems()
    found = set()
    for p in paths:
        if p.endswith(".cpp") and pathlib.PurePath(p).stem in stems:
            found.add(p)
        elif p in ENGINE_READERS:
            found.add(p)
        elif p.startswith("game/") and BLOCK_REFUSAL.search((ROOT / p).read_text(errors="replace")):
            found.add(p)
    return sorted(found)


def branches(entry):
    total = taken = 0
    for line in entry["lines"]:
        for b in line.get("branches", []):
            total += 1
            taken += 1 if b["count"] > 0 else 0
    return total, taken


def function_at(functions, n):
    """The short name of the function gcov gives for line n (the nearest one starting above it)."""
    best = None
    for f in functions:
        if f["lineno"] <= n and (best is None or f["lineno"] > best["lineno"]):
            best = f
    if best is None:
        return ""
    name = best["name"].replace("(anonymous namespace)::", "")
    while re.search(r"<[^<>]*>", name):
        name = re.sub(r"<[^<>]*>", "", name)
    return name.split("(")[0]


def only_out_of_memory(source, n):
    """True when the refusal at line n runs only when an allocation fails."""
    window = " ".join(source[max(0, n - 4):n])
    return bool(OUT_OF_MEMORY.search(window))


def main():
    data = json.load(open(sys.argv[1]))
    counted = {f["file"]: f for f in data["files"]}
    files = {p: f for p, f in counted.items() if p.endswith(".cpp")}
    reader_files = readers(counted)
    rows = []
    for label, pattern in GROUPS:
        rows.append((label, [p for p in files if pattern.search(p)]))
    rows.append(("readers of outside bytes (%d files)" % len(reader_files), reader_files))
    print("%-44s %9s %9s %7s" % ("group", "branches", "taken", "share"))
    for label, paths in rows:
        total = taken = 0
        for p in paths:
            t, k = branches(counted[p])
            total += t
            taken += k
        share = 100.0 * taken / total if total else 0.0
        print("%-44s %9d %9d %6.1f%%" % (label, total, taken, share))
    missed, memory, other = [], [], 0
    for p in reader_files:
        source = (ROOT / p).read_text(errors="replace").splitlines()
        functions = counted[p].get("functions", [])
        for line in counted[p]["lines"]:
            n = line["line_number"]
            if line["count"] != 0 or n > len(source) or not REFUSAL.search(source[n - 1]):
                continue
            function = function_at(functions, n)
            entry = "%s:%d: %s: %s" % (p, n, function, source[n - 1].strip())
            short = function.split("::")[-1]
            if not READING.search(short) or NOT_READING.search(short):
                other += 1
            elif only_out_of_memory(source, n):
                memory.append(entry)
            else:
                missed.append(entry)
    print("\nrefusals of readers no test reaches: %d" % len(missed))
    for m in missed:
        print("  " + m)
    print("\nrefusals of readers that run only when memory runs out: %d" % len(memory))
    for m in memory:
        print("  " + m)
    print("\nother refusal lines of reader files (writers, rules) no test reaches: %d" % other)


if __name__ == "__main__":
    main()
