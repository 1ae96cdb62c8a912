#!/bin/sh
# The game against the score server on this machine, each on a fresh folder: a first launch
# registers, posts a race and reports both boards, whose ranks the header and the leaderboard
# screen show; the server keeps the player, the post and the board scores; the next launch logs in
# with the stored id. A game with the wrong secret is refused, keeps no id and plays on.
# Usage: score_server.sh VAROK SERVER SCRIPT_DIR WORK_DIR
set -eu
varok=$1 server=$2 scripts=$3 work=$4
rm -rf "$work"
mkdir -p "$work"
command -v sqlite3 >/dev/null || { echo "sqlite3 is not installed"; exit 77; }

secret="e2e-$$-secret"
mkfifo "$work/server.out"
VAROK_SCORE_SECRET=$secret "$server" --listen 127.0.0.1:0 --database "sqlite:$work/scores.db" \
    >"$work/server.out" 2>"$work/server.err" &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
# Kept open so the server never writes into a closed pipe.
exec 3<"$work/server.out"
read -r first <&3 || { echo "the server ended before listening:"; cat "$work/server.err"; exit 1; }
url=$(echo "$first" | sed -n 's|^score-server: listening on \(http://127\.0\.0\.1:[0-9]*\)$|\1/|p')
[ -n "$url" ] || { echo "unexpected first line: $first"; exit 1; }

db() { sqlite3 "$work/scores.db" "$1"; }
game() { # DATA_DIR SECRET SCRIPT
    VAROK_SCORE_URL=$url VAROK_SCORE_SECRET=$2 "$varok" --headless --script "$3" --data-dir "$work/$1" 2>&1
}
player_id() { sqlite3 "$work/$1/prefs.db" "SELECT value FROM prefs WHERE key = 'user_PlayerID'"; }

first_out=$(game ok "$secret" "$scripts/score_server_first.script")
echo "$first_out"
id=$(player_id ok)
[ -n "$id" ] || { echo "the game stored no player id"; exit 1; }
[ "$(db "SELECT count(*) FROM players WHERE id = '$id'")" = 1 ] || { echo "the server has no player $id"; exit 1; }
[ "$(db "SELECT count(*) FROM posts WHERE player_id = '$id'")" -ge 1 ] || { echo "no post row for $id"; exit 1; }
name=$(sqlite3 "$work/ok/prefs.db" "SELECT value FROM prefs WHERE key = 'user_PlayerName'")
[ "$(db "SELECT name || '|' || appversion || '|' || stat_clicks FROM snapshots WHERE player_id = '$id'")" = \
  "$name|Varok Off-Road v$(echo "$first_out" | sed -n 's/^Varok Off-Road \([^:]*\): played.*/\1/p')|0,0,0,0,0" ] ||
    { echo "the snapshot of $id is not the game's"; db "SELECT * FROM snapshots"; exit 1; }
for board in experience_ranking world_ranking; do
    [ "$(db "SELECT count(*) FROM board_scores WHERE board = '$board' AND player_id = '$id'")" = 1 ] ||
        { echo "no $board score for $id"; exit 1; }
done

# The next launch finds the id the server gave and the rank at once.
cat >"$work/second.script" <<SCRIPT
wait-scene MainMenu 10
expect-store plain user_PlayerID $id
wait-text txtWorldRank #1
quit
SCRIPT
out=$(game ok "$secret" "$work/second.script")
echo "$out"
grep -qxF "[info] Logged in as: $name with ID: $id" "$work/ok/varok.log" || { echo "the second launch did not log in"; exit 1; }
[ "$(db "SELECT count(*) FROM players")" = 1 ] || { echo "the second launch registered again"; exit 1; }
grep -q "refused" "$work/server.err" && { echo "the server refused a request of the game"; cat "$work/server.err"; exit 1; }

# A stored name with blanks, escaped characters and letters outside ASCII (hashed as "?" each, one
# of them outside the basic plane as two) registers under that name and posts under it.
mkdir -p "$work/named"
sqlite3 "$work/named/prefs.db" "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;
    INSERT INTO prefs VALUES ('user_PlayerName', 'Jörg 100% & \"co\"+ 🚙 #1');"
game named "$secret" "$scripts/tutorial.script" >/dev/null
named_id=$(player_id named)
[ -n "$named_id" ] || { echo "the named player stored no id"; cat "$work/server.err"; exit 1; }
want='ov_tut_Jörg 100% & "co"+ 🚙 #1'
[ "$(db "SELECT name FROM players WHERE id = '$named_id'")" = "$want" ] || { echo "registered as another name"; exit 1; }
[ "$(db "SELECT count(*) FROM posts WHERE player_id = '$named_id' AND name = '$(echo "$want" | sed "s/'/''/g")'")" -ge 1 ] ||
    { echo "no post under the name"; cat "$work/server.err"; exit 1; }

# A wrong secret: refused with 403, said in the game's log, no id kept, the tutorial plays on.
game wrong "not-$secret" "$scripts/tutorial.script"
grep -qF "There was an error registering (AccessDatabase): HTTP 403" "$work/wrong/varok.log" ||
    { echo "the game logged no refused registration"; exit 1; }
[ -z "$(player_id wrong)" ] || { echo "a refused registration stored an id"; exit 1; }
grep -qF "score-server: refused POST /db/register.php: 403" "$work/server.err" ||
    { echo "the server logged no refusal"; cat "$work/server.err"; exit 1; }
grep -qF "$secret" "$work/server.err" "$work/wrong/varok.log" "$work/ok/varok.log" &&
    { echo "a log holds the secret"; exit 1; }
echo "score server e2e: ok"
