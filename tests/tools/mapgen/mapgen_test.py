#!/usr/bin/env python3
"""The map tool: it writes the committed maps again from their recipes, byte for byte, and keeps
the keys of a map file it does not write. Usage: mapgen_test.py SOURCE_DIR WORK_DIR"""
import json
import os
import shutil
import subprocess
import sys

source, work = sys.argv[1], sys.argv[2]
tool = os.path.join(source, "tools", "mapgen", "mapgen.py")
shipped = os.path.join(source, "data", "maps")
failures = []

shutil.rmtree(work, ignore_errors=True)
again = os.path.join(work, "again")
shutil.copytree(shipped, again)
subprocess.run([sys.executable, tool, "--out", again], check=True, stdout=subprocess.DEVNULL)
for name in sorted(os.listdir(shipped)):
    with open(os.path.join(shipped, name), "rb") as a, open(os.path.join(again, name), "rb") as b:
        if a.read() != b.read():
            failures.append(name + ": the recipe no longer writes the committed file (run tools/mapgen/mapgen.py)")

# Keys others add (hazards at the top, waypoints in a layout) stay; keys the tool writes are written.
kept = os.path.join(work, "kept")
os.makedirs(kept)
with open(os.path.join(shipped, "Ice.json")) as f:
    ice = json.load(f)
ice["hazards"] = [{"kind": "water", "position": [1, 2, 3]}]
ice["layouts"][0]["waypoints"] = [[4, 5], [6, 7]]
ice["layouts"][0]["gates"] = []
ice["props"] = []
with open(os.path.join(kept, "Ice.json"), "w") as f:
    json.dump(ice, f)
subprocess.run([sys.executable, tool, "--out", kept, "Ice"], check=True, stdout=subprocess.DEVNULL)
with open(os.path.join(kept, "Ice.json")) as f:
    out = json.load(f)
if out.get("hazards") != ice["hazards"]:
    failures.append("a top-level key the tool does not write was not kept")
if out["layouts"][0].get("waypoints") != [[4, 5], [6, 7]]:
    failures.append("a layout key the tool does not write was not kept")
if not out["layouts"][0]["gates"] or not out["props"]:
    failures.append("keys the tool writes were not written again")
if sorted(os.listdir(kept)) != ["Ice.json"]:
    failures.append("naming one map wrote others")

for f in failures:
    print("FAIL: " + f)
sys.exit(1 if failures else 0)
