#!/bin/sh
# Saved data under faults, through the game binary as a player starts it: a store that cannot be
# opened or written is left as it is and the race exits non-zero saying its reward was not saved;
# the progress is back once the fault is gone; a second copy on one folder leaves at once; a pipe at
# the ghost path and a map without gates do not hang or count. Usage: saved_data_faults.sh VAROK WORK_DIR
set -u
varok=$1 work=$2
rm -rf "$work"
mkdir -p "$work"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# File modes mean nothing to root: the game then runs as "nobody".
if [ "$(id -u)" = 0 ]; then
    if ! id nobody >/dev/null 2>&1 || ! command -v setpriv >/dev/null 2>&1; then
        echo "SKIP: running as root without the user nobody or setpriv to drop to it"
        exit 77
    fi
    player="nobody:$(id -gn nobody)"
    # The checkout may sit in a folder nobody cannot enter (root's home): what nobody runs and
    # writes goes to a folder of its own that it can reach.
    shared=$(mktemp -d "${TMPDIR:-/tmp}/varok-saved-data.XXXXXX") || { echo "SKIP: no temporary folder"; exit 77; }
    trap 'rm -rf "$shared"' EXIT
    chmod 755 "$shared"
    if ! cp "$varok" "$shared/varok" || ! cp -R "$VAROK_CONTENT_DIR" "$shared/content"; then
        echo "SKIP: the game and its content cannot be copied to $shared for nobody"
        exit 77
    fi
    chmod -R a+rX "$shared"
    varok="$shared/varok" work="$shared/work"
    export VAROK_CONTENT_DIR="$shared/content"
    rm -rf "$work"
    mkdir -p "$work"
    if ! setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups "$varok" --help >/dev/null 2>&1; then
        echo "SKIP: nobody cannot run the game copied to $shared"
        exit 77
    fi
    play() { setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups "$varok" "$@"; }
else
    player=""
    play() { "$varok" "$@"; }
fi
own() { [ -z "$player" ] || chown -R "$player" "$1"; }

# Races once on folder $1; the output goes to $work/out, the exit status to $status.
race() {
    play --headless --race Desert --data-dir "$1" >"$work/out" 2>&1
    status=$?
}
said() { grep -q -- "$1" "$work/out"; }
amount() { sed -n "s/^$1\([0-9.]*\),-.*/\1/p" "$work/out" | tr -d .; }
listing() { ls -A "$1"; }

data="$work/data"
mkdir -p "$data"
own "$data"
race "$data"
[ "$status" -eq 0 ] || fail "a first race on a fresh folder exits $status"
money=$(amount 'stored: money balance ')

for fault in "secure.key 000" "secure.db 000" "prefs.db 000" "secure.db 444" ". 555"; do
    set -- $fault
    target="$data/$1"
    mode=$(stat -c %a "$target")
    before=$(listing "$data")
    chmod "$2" "$target"
    race "$data"
    chmod "$mode" "$target"
    case "$1" in prefs.db) want=0 ;; *) want=4 ;; esac # the plain store holds no reward
    [ "$status" -eq "$want" ] || fail "$fault: exit $status, not $want"
    said "saved data: \[storage\]" || fail "$fault: the run does not say why it saves nothing"
    if [ "$want" -eq 4 ]; then
        said "race: the reward of this run could not be saved" || fail "$fault: no line about the lost reward"
    else
        money=$(amount 'stored: money balance ')
    fi
    said "damaged" && fail "$fault: a healthy file is called damaged"
    [ "$(listing "$data")" = "$before" ] || fail "$fault: the folder's files changed: $(listing "$data")"
    race "$data"
    [ "$status" -eq 0 ] || fail "$fault: after the mode is back the race exits $status"
    [ "$(amount 'money before: ')" = "$money" ] || fail "$fault: the progress is not back ($(amount 'money before: ') instead of $money)"
    money=$(amount 'stored: money balance ')
done

# A key file that is a link (save folders put in place by a dotfile manager), a dangling link or a
# folder cannot be opened: nothing is moved or called damaged, and the progress is back once repaired.
for kind in link dangling folder; do
    mv "$data/secure.key" "$work/secure.key"
    case "$kind" in
    link) ln -s "$work/secure.key" "$data/secure.key" ;;
    dangling) ln -s "$work/no-such-key" "$data/secure.key" ;;
    folder) mkdir "$data/secure.key" && own "$data/secure.key" ;;
    esac
    before=$(listing "$data")
    race "$data"
    [ "$status" -eq 4 ] || fail "a key that is a $kind: exit $status, not 4"
    said "cannot read key file" || fail "a key that is a $kind: the run does not say why it saves nothing"
    said "damaged" && fail "a key that is a $kind is called damaged"
    [ "$(listing "$data")" = "$before" ] || fail "a key that is a $kind: the folder's files changed"
    { [ -L "$data/secure.key" ] || [ -d "$data/secure.key" ]; } || fail "a key that is a $kind was replaced"
    rm -rf "$data/secure.key"
    mv "$work/secure.key" "$data/secure.key"
    race "$data"
    [ "$status" -eq 0 ] || fail "a key that is a $kind, repaired: the race exits $status"
    [ "$(amount 'money before: ')" = "$money" ] || fail "a key that is a $kind, repaired: the progress is not back"
    money=$(amount 'stored: money balance ')
done

# A file given as the data folder.
echo "not a folder" >"$work/file"
own "$work/file"
race "$work/file"
[ "$status" -eq 4 ] || fail "a file as the data folder: exit $status"
said "the data folder $work/file is not a folder" || fail "a file as the data folder is not named as such"
said "secure.key is damaged" && fail "a file as the data folder reports a damaged key"
[ "$(cat "$work/file")" = "not a folder" ] || fail "the file given as the data folder changed"

# A second copy on the same folder: the lock is held while it starts.
flock "$data" sh -c "$(command -v setpriv >/dev/null && [ -n "$player" ] && echo "setpriv --reuid=nobody --regid=$(id -g nobody) --clear-groups") '$varok' --headless --race Desert --data-dir '$data' >'$work/out' 2>&1"
status=$?
[ "$status" -eq 3 ] || fail "a second copy exits $status, not 3"
said "Another copy of Varok Off-Road is running on the data folder" || fail "the second copy does not say why it leaves"

# Copies started together on a fresh folder: each one either races and keeps its reward or leaves.
together="$work/together"
mkdir -p "$together"
own "$together"
for n in 1 2 3 4; do
    (play --headless --race Desert --data-dir "$together" >"$work/copy$n" 2>&1; echo $? >"$work/copy$n.status") &
done
wait
expected=10000
for n in 1 2 3 4; do
    s=$(cat "$work/copy$n.status")
    case "$s" in
    0) expected=$((expected + $(sed -n 's/^money gained: \([0-9.]*\),-/\1/p' "$work/copy$n" | tr -d .))) ;;
    3) ;;
    *) fail "copy $n exits $s" ;;
    esac
done
ls "$together" | grep -q damaged && fail "copies started together set files aside"
race "$together"
[ "$(amount 'money before: ')" = "$expected" ] || fail "copies started together lost rewards: $(amount 'money before: ') instead of $expected"

# A pipe where the ghost file belongs: the race starts, says so and replaces it with its run.
piped="$work/piped"
mkdir -p "$piped"
mkfifo "$piped/Time ChallengeDesert 0 time.gd"
own "$piped"
timeout 120 "$varok" --headless --race Desert --data-dir "$piped" >"$work/out" 2>&1
status=$?
[ "$status" -eq 0 ] || fail "a pipe at the ghost path: exit $status"
said "ghosts: it is not a regular file" || fail "a pipe at the ghost path is not reported"

# A layout without gates is refused, not raced to a best time.
content="$work/content"
mkdir -p "$content/maps"
cp "$VAROK_CONTENT_DIR/cars.json" "$VAROK_CONTENT_DIR/palette.json" "$content/"
cat >"$content/maps/Desert.json" <<'MAP'
{"map": "Desert", "terrain": {"resolution": 3, "size": [400, 20, 400], "origin": [-200, -2, -200]},
 "bounds": {"min": [-195, -195], "max": [195, 195]},
 "layouts": [{"spawn": {"position": [0, 1, -150]}, "finish": {"position": [0, 1.5, -120], "size": [16, 6, 2]}}]}
MAP
VAROK_CONTENT_DIR="$content" "$varok" --headless --race Desert --data-dir "$work/nogates" >"$work/out" 2>&1
status=$?
[ "$status" -ne 0 ] || fail "a map without gates races"
said "Desert.json: layouts\[0\].gates holds no gate" || fail "the missing gates are not named"
said "^stored:" && fail "a map without gates stored a result"

[ "$failures" -eq 0 ] || exit 1
echo "saved data faults: all cases held"
