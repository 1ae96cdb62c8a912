#!/bin/sh
# A local trial of the score server on more than one process: a throwaway PostgreSQL, N servers on it and
# nginx in front with TLS (a self-signed certificate made at start), all in one folder.
#
#   server/deploy/local-trial.sh start [N]   start N servers (default 2); prints the address
#   server/deploy/local-trial.sh stop        stop everything and remove the folder
#   server/deploy/local-trial.sh status
#
# Settings (environment):
#   VAROK_TRIAL_DIR      the folder (default /tmp/varok-trial)
#   VAROK_TRIAL_PORT     the HTTPS port of nginx (default 8443)
#   VAROK_TRIAL_CPUS     pin everything to these CPUs (taskset list, e.g. 10-14); default unpinned
#   VAROK_TRIAL_RATE     writes a second per client address (default 20)
#   VAROK_SCORE_SECRET   the shared secret; default a random one, kept in $VAROK_TRIAL_DIR/secret
#   VAROK_SCORE_SERVER   the server program (default build/release/server/varok-score-server)
# Needs the PostgreSQL server programs, nginx and openssl (Debian: postgresql, nginx-light, openssl).
set -eu

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
dir=${VAROK_TRIAL_DIR:-/tmp/varok-trial}
port=${VAROK_TRIAL_PORT:-8443}
rate=${VAROK_TRIAL_RATE:-20}
program=${VAROK_SCORE_SERVER:-$root/build/release/server/varok-score-server}

# Put before a program (unquoted) to pin it; empty when unpinned.
pin=""
[ -n "${VAROK_TRIAL_CPUS:-}" ] && pin="taskset -c $VAROK_TRIAL_CPUS"

# PostgreSQL refuses to run as root: as root its programs run as nobody.
as_owner() {
    if [ "$(id -u)" = 0 ]; then runuser -u nobody -- "$@"; else "$@"; fi
}

pg_bin() {
    for d in $(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -rV) $(dirname "$(command -v initdb 2>/dev/null || echo /x/x)"); do
        if [ -x "$d/initdb" ] && [ -x "$d/pg_ctl" ]; then echo "$d"; return; fi
    done
    echo "local-trial: no PostgreSQL server programs (apt-get install postgresql)" >&2
    exit 1
}

database_url() {
    echo "postgresql://postgres@/scores?host=$dir/pg"
}

start() {
    n=${1:-2}
    if [ -e "$dir" ]; then
        echo "local-trial: $dir exists; run '$0 stop' first" >&2
        exit 1
    fi
    [ -x "$program" ] || { echo "local-trial: no server program at $program (build varok-score-server)" >&2; exit 1; }
    command -v nginx >/dev/null || { echo "local-trial: no nginx (apt-get install nginx-light)" >&2; exit 1; }
    bin=$(pg_bin)
    mkdir -p "$dir/pg" "$dir/tls" "$dir/nginx-tmp" "$dir/logs"
    trap 'echo "local-trial: start failed; see $dir/logs, then run $0 stop" >&2' EXIT
    chmod 700 "$dir"
    [ "$(id -u)" = 0 ] && chown nobody "$dir/pg" "$dir/nginx-tmp" && chmod 711 "$dir"

    # One database for every server; fsync stays on so that the trial pays what a real one does.
    as_owner "$bin/initdb" -D "$dir/pg/data" -U postgres -A trust -E UTF8 >"$dir/logs/initdb.log" 2>&1
    (cd / && as_owner $pin "$bin/pg_ctl" -D "$dir/pg/data" -w -t 60 -l "$dir/pg/server.log" \
        -o "-k $dir/pg -c listen_addresses= -c max_connections=200 -c shared_buffers=256MB" start) \
        >"$dir/logs/pg_ctl.log" 2>&1
    (cd / && as_owner "$bin/psql" -X -q -h "$dir/pg" -U postgres -c "CREATE DATABASE scores" postgres)

    if [ -z "${VAROK_SCORE_SECRET:-}" ]; then
        VAROK_SCORE_SECRET=$(openssl rand -hex 24)
    fi
    umask 077
    printf '%s\n' "$VAROK_SCORE_SECRET" >"$dir/secret"
    openssl req -x509 -newkey rsa:2048 -nodes -subj /CN=localhost -addext subjectAltName=IP:127.0.0.1,DNS:localhost \
        -days 2 -keyout "$dir/tls/key.pem" -out "$dir/tls/cert.pem" >"$dir/logs/openssl.log" 2>&1
    umask 022
    chmod 644 "$dir/tls/cert.pem"

    # Servers on 127.0.0.1 only: nginx is the one door. A port still taken (by a server of an earlier
    # trial) would be shared silently, so it stops the start.
    i=1
    while [ "$i" -le "$n" ]; do
        if command -v ss >/dev/null && ss -Htln "sport = :$((19000 + i))" | grep -q .; then
            echo "local-trial: port $((19000 + i)) is taken" >&2
            exit 1
        fi
        i=$((i + 1))
    done
    upstreams=""
    i=1
    while [ "$i" -le "$n" ]; do
        p=$((19000 + i))
        # Started directly (taskset execs it) so that $! is the server itself. nginx is the trusted proxy
        # whose X-Forwarded-For names the client; the servers' own write limit is nginx's.
        VAROK_SCORE_SECRET=$VAROK_SCORE_SECRET $pin "$program" --listen "127.0.0.1:$p" \
            --database "$(database_url)" --trusted-proxy 127.0.0.1 --writes-per-minute $((rate * 60)) \
            >"$dir/logs/server-$i.out" 2>"$dir/logs/server-$i.log" &
        echo $! >"$dir/server-$i.pid"
        upstreams="$upstreams        server 127.0.0.1:$p max_fails=3 fail_timeout=5s;
"
        i=$((i + 1))
    done
    i=1
    while [ "$i" -le "$n" ]; do
        tries=0
        until grep -q "listening on" "$dir/logs/server-$i.out" 2>/dev/null; do
            if ! kill -0 "$(cat "$dir/server-$i.pid")" 2>/dev/null || [ "$tries" -ge 100 ]; then
                echo "local-trial: server $i did not start:" >&2
                cat "$dir/logs/server-$i.log" >&2
                exit 1
            fi
            tries=$((tries + 1))
            sleep 0.1
        done
        i=$((i + 1))
    done

    user=""
    [ "$(id -u)" = 0 ] && user="user nobody nogroup;"
    workers=$n
    [ "$workers" -lt 2 ] && workers=2
    printf '%s' "$upstreams" >"$dir/upstreams"
    sed -e "s|@DIR@|$dir|g" -e "s|@WORKERS@|$workers|" -e "s|@USER@|$user|" -e "s|@RATE@|$rate|" \
        -e "s|@BURST@|$((rate * 2))|g" -e "s|@CONNS@|${VAROK_TRIAL_CONNS:-256}|g" -e "s|@LISTEN@|127.0.0.1:$port|" \
        -e "/@UPSTREAMS@/{r $dir/upstreams" -e "d}" "$here/nginx.conf.in" >"$dir/nginx.conf"
    $pin nginx -q -p "$dir" -c "$dir/nginx.conf" -e "$dir/nginx-error.log"
    trap - EXIT
    echo "local-trial: $n servers behind https://127.0.0.1:$port/ on $(database_url)"
    echo "local-trial: secret in $dir/secret, certificate $dir/tls/cert.pem, logs in $dir/logs"
}

stop() {
    [ -d "$dir" ] || { echo "local-trial: nothing in $dir"; return 0; }
    [ -f "$dir/nginx.pid" ] && nginx -q -p "$dir" -c "$dir/nginx.conf" -e "$dir/nginx-error.log" -s quit 2>/dev/null || true
    for f in "$dir"/server-*.pid; do
        [ -f "$f" ] || continue
        pid=$(cat "$f")
        kill -TERM "$pid" 2>/dev/null || true
    done
    # The database goes down after the servers; one that has not stopped in 10 s is killed.
    for f in "$dir"/server-*.pid; do
        [ -f "$f" ] || continue
        pid=$(cat "$f")
        tries=0
        while kill -0 "$pid" 2>/dev/null && [ "$tries" -lt 100 ]; do
            tries=$((tries + 1))
            sleep 0.1
        done
        if kill -0 "$pid" 2>/dev/null; then
            echo "local-trial: server $pid did not stop on SIGTERM; killing it" >&2
            kill -KILL "$pid" 2>/dev/null || true
        fi
    done
    if [ -d "$dir/pg/data" ]; then
        bin=$(pg_bin)
        (cd / && as_owner "$bin/pg_ctl" -D "$dir/pg/data" -m fast -w stop) >/dev/null 2>&1 || true
    fi
    rm -rf "$dir"
    echo "local-trial: stopped"
}

status() {
    [ -d "$dir" ] || { echo "local-trial: not running"; return 0; }
    for f in "$dir"/server-*.pid; do
        [ -f "$f" ] || continue
        if kill -0 "$(cat "$f")" 2>/dev/null; then s=running; else s=stopped; fi
        echo "$(basename "$f" .pid): $s"
    done
    if [ -f "$dir/nginx.pid" ] && kill -0 "$(cat "$dir/nginx.pid")" 2>/dev/null; then echo "nginx: running"; else echo "nginx: stopped"; fi
}

case "${1:-}" in
start) shift; start "$@" ;;
stop) stop ;;
status) status ;;
*) sed -n '2,20p' "$0" >&2; exit 2 ;;
esac
