#!/bin/sh
# Two headless races in one fresh data folder: the second must read back the best time and points
# the first stored. Usage: race_twice.sh VAROK DATA_DIR RACE_ARGS...
set -eu
varok=$1 data=$2
shift 2
rm -rf "$data"
first=$(VAROK_DATA_DIR="$data" "$varok" "$@")
echo "$first"
stored=$(echo "$first" | sed -n 's/^stored: .*best time \([^,]*\), best points \([0-9]*\),.*/time \1, points \2/p')
[ -n "$stored" ] || { echo "first run stored nothing"; exit 1; }
case "$stored" in "time none"*|*"points 0") echo "first run stored no result: $stored"; exit 1;; esac
second=$(VAROK_DATA_DIR="$data" "$varok" "$@")
echo "$second"
echo "$second" | grep -qxF "previous best: $stored" || { echo "second run did not read back: $stored"; exit 1; }
