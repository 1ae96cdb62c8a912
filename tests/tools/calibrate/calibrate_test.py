#!/usr/bin/env python3
"""The calibration script: cup factor times the driver's time, rounded; a kept cup and an unraced
layout keep their numbers, everything else in the file stays byte for byte.
Usage: calibrate_test.py SOURCE_DIR WORK_DIR"""
import os
import shutil
import subprocess
import sys

source, work = sys.argv[1], sys.argv[2]
tool = os.path.join(source, "tools", "calibrate", "calibrate-times.py")
shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)

MENU = """{
  "cups": [
    {"name": "First", "events": [
      {"name": "A", "map": "Ice", "track": 0, "type": "time", "firstPlaceTime": 99}]},
    {"name": "Second", "events": [
      {"name": "B", "map": "Ice", "track": 0, "type": "time", "firstPlaceTime": 1},
      {"name": "C", "map": "Ice", "track": 1, "type": "section", "firstPlaceTime": 2.5},
      {"name": "D", "map": "Stone", "track": 1, "type": "time", "firstPlaceTime": 7}]},
    {"name": "Third", "events": [{"name": "E", "map": "Ice", "track": 1, "firstPlaceTime": 0}]}
  ],
  "tutorialEvent": {"name": "T", "map": "Ice", "track": 0, "firstPlaceTime": 35}
}
"""
RUN = """Ice layout 0 "Frozen Lake": gates 12/12, time 1:08.97, finished, stuck 0
Ice layout 1 "Glacier Dash": gates 6/6, time 0:41.00, finished, stuck 0
Stone layout 1 "Boulder Ring": gates 3/12, time 2:00.00, not finished, stuck 4
check-maps: 2 of 3 layouts finished
"""
# First keeps its 99; Second: 68.97 x 1.25 = 86.2 -> 86, 41 x 1.25 = 51.25 -> 51, Stone 1 did
# not finish -> 7 stays; Third: 41 x 1.22 = 50.02 -> 50; the tutorial is no cup event.
EXPECTED = (MENU.replace('"firstPlaceTime": 1}', '"firstPlaceTime": 86}')
            .replace('"firstPlaceTime": 2.5}', '"firstPlaceTime": 51}')
            .replace('"firstPlaceTime": 0}', '"firstPlaceTime": 50}'))

failures = []
menu = os.path.join(work, "menu.json")
with open(menu, "w") as f:
    f.write(MENU)
done = subprocess.run([sys.executable, tool, "-", "--menu", menu, "--keep", "First", "--write"],
                      input=RUN, capture_output=True, text=True)
with open(menu) as f:
    written = f.read()
if written != EXPECTED:
    failures.append("rewritten file differs:\n" + written)
if done.returncode != 1:
    failures.append(f"an unraced layout should exit 1, got {done.returncode}")
if "D: no finished run of Stone layout 1" not in done.stderr:
    failures.append("the unraced event is not named: " + done.stderr)

# Without --write nothing changes.
subprocess.run([sys.executable, tool, "-", "--menu", menu], input=RUN, capture_output=True, text=True)
with open(menu) as f:
    if f.read() != EXPECTED:
        failures.append("a run without --write changed the file")

for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)
