#!/bin/sh
# The map checker on a content folder with faults: a layout the computer driver cannot finish (its
# gate floats out of reach), a map file with a broken field and one that is not JSON. Each gets its
# line, the broken field is named with its file, and the check exits 1.
# Usage: check_maps_faults.sh VAROK DATA_DIR WORK_DIR
set -u
varok=$1 shipped=$2 work=$3
rm -rf "$work"
mkdir -p "$work/content/maps"
cp "$shipped/cars.json" "$shipped/menu.json" "$shipped/palette.json" "$work/content/"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

terrain='"terrain": {"resolution": 3, "size": [200, 10, 200]}, "bounds": {"min": [-90, -90], "max": [90, 90]}'
cat >"$work/content/maps/Ice.json" <<JSON
{"map": "Ice", $terrain, "layouts": [
  {"name": "Reachable", "spawn": {"position": [0, 1, 0]}, "gates": [{"number": 1, "position": [0, 1.5, 30], "size": [14, 6, 2]}],
   "finish": {"position": [0, 1.5, 60], "size": [16, 6, 2]}},
  {"name": "Sky Gate", "spawn": {"position": [0, 1, 0]}, "gates": [{"number": 1, "position": [0, 40, 30], "size": [14, 6, 2]}],
   "finish": {"position": [0, 1.5, 60], "size": [16, 6, 2]}}]}
JSON
cat >"$work/content/maps/Woods.json" <<JSON
{"map": "Woods", $terrain, "look": {"ground": [{"texture": "lava", "tile": 4}]}, "layouts": [
  {"name": "Short", "spawn": {"position": [0, 1, 0]}, "gates": [{"number": 1, "position": [0, 1.5, 30], "size": [14, 6, 2]}],
   "finish": {"position": [0, 1.5, 60], "size": [16, 6, 2]}}]}
JSON
echo '{broken' >"$work/content/maps/Stone.json"

VAROK_CONTENT_DIR="$work/content" "$varok" --check-maps --frames 900 --data-dir "$work/data" >"$work/out" 2>&1
status=$?
cat "$work/out"
[ "$status" -eq 1 ] || fail "the check exits $status, not 1"
said() { grep -q -- "$1" "$work/out" || fail "no line: $1"; }
said 'Ice layout 0 "Reachable": gates 1/1, time [0-9:.]*, finished, stuck 0'
said 'Ice layout 1 "Sky Gate": gates 0/1, time [0-9:.]*, NOT FINISHED'
said 'Woods layout 0 "Short": gates 1/1, time [0-9:.]*, finished'
said '\[maps\] Woods.json: look.ground\[0\].texture must name a ground texture, not "lava"'
said '\[maps\] Stone.json: (file) is not valid JSON'
said 'Stone layout 0 "(map file)": cannot be raced'
said 'check-maps: 2 of 4 layouts finished'
[ "$failures" -eq 0 ] && echo "check_maps_faults: ok"
exit "$failures"
