#!/bin/sh
# Two headless races in one fresh data folder: the second must read back the best time and points
# the first stored, and race against the ghost the first kept, and each run's money must grow by
# exactly the price its finish screen shows (a result stored twice would add it twice). Usage: race_twice.sh VAROK DATA_DIR RACE_ARGS...
set -eu
varok=$1 data=$2
shift 2
rm -rf "$data"

# An amount as printed ("19.961,-") as a plain number.
amount() { echo "$1" | sed 's/[.]//g; s/,-$//'; }
field() { echo "$1" | sed -n "s/^$2//p"; }

# Checks one run's output: price, money before and after.
check_money() {
    price=$(field "$1" 'Price ')
    before=$(field "$1" 'money before: ')
    after=$(echo "$1" | sed -n 's/^stored: money balance \([^,]*,-\),.*/\1/p')
    [ -n "$price" ] && [ -n "$before" ] && [ -n "$after" ] || { echo "money lines missing"; exit 1; }
    gained=$(( $(amount "$after") - $(amount "$before") ))
    [ "$gained" -eq "$(amount "$price")" ] && [ "$gained" -gt 0 ] ||
        { echo "money grew by $gained, the price was $price"; exit 1; }
}

first=$(VAROK_DATA_DIR="$data" "$varok" "$@")
echo "$first"
check_money "$first"
stored=$(echo "$first" | sed -n 's/^stored: .*best time \([^,]*\), best points \([0-9]*\),.*/time \1, points \2/p')
[ -n "$stored" ] || { echo "first run stored nothing"; exit 1; }
case "$stored" in "time none"*|*"points 0") echo "first run stored no result: $stored"; exit 1;; esac
balance=$(echo "$first" | sed -n 's/^stored: money balance \([^,]*,-\),.*/\1/p')
echo "$first" | grep -qxF "ghost: no stored run for this event" || { echo "first run found a ghost"; exit 1; }
kept=$(echo "$first" | sed -n "s/^ghost: this run recorded \([0-9]*\) samples; the event's ghost holds \1\$/\1/p")
[ -n "$kept" ] && [ "$kept" -gt 0 ] || { echo "first run kept no ghost"; exit 1; }

second=$(VAROK_DATA_DIR="$data" "$varok" "$@")
echo "$second"
echo "$second" | grep -qxF "previous best: $stored" || { echo "second run did not read back: $stored"; exit 1; }
echo "$second" | grep -qxF "money before: $balance" || { echo "second run did not start with $balance"; exit 1; }
check_money "$second"
raced="ghost: raced against a stored run of $kept samples, gap at the finish "
gap=$(echo "$second" | sed -n "s/^$raced//p")
[ -n "$gap" ] || { echo "second run did not race the ghost of $kept samples"; exit 1; }
# Section challenges show no gap; the others show the live gap as a signed time.
case " $* " in
*" section "*) [ "$gap" = "(not shown)" ] || { echo "a section challenge showed the gap $gap"; exit 1; } ;;
*) echo "$gap" | grep -qE '^[-+]?[0-9]+:[0-5][0-9][.,][0-9]{2}$' || { echo "no live gap shown: $gap"; exit 1; } ;;
esac
