#!/usr/bin/env python3
"""Load for the score server: N clients playing the game's requests, then every answered write checked
against the database.

Each client is one player after another: it registers, then sends the mix of a playing game (score posts,
board reports, its rank, the top of a board and the page around itself) until the time is up, on one
keep-alive connection or a new connection per request. Afterwards every player the server answered is
looked up in the database: the registered name, the snapshot of the last answered post, the posts kept,
and each board's score between the highest answered report and the highest sent one. The mismatch count
is the last line; the exit status is 1 when it is not 0.

Python 3 standard library only; PostgreSQL is read through the psql program.

  score_load.py --url https://127.0.0.1:8443/ --insecure --clients 64 --processes 4 --seconds 20 \\
      --database postgresql://postgres@/scores?host=/tmp/pg
"""
import argparse
import hashlib
import http.client
import multiprocessing
import os
import random
import sqlite3
import ssl
import subprocess
import sys
import threading
import time
import urllib.parse

SPECIAL = set('@&;:<>=?"\'/\\!#%+$,{}|^[]`')
POSTS_KEPT = 16  # server/store.h
KINDS = ("register", "post", "report", "rank", "top", "around")
# How often each request comes in a playing game, after the one registration.
MIX = (("post", 35), ("report", 30), ("rank", 20), ("top", 10), ("around", 5))


def escape(text):
    """The game's URL escaping of a name: space as "+", the specials and bytes outside 32..126 as %xx."""
    out = []
    for b in text.encode("utf-8"):
        c = chr(b)
        if c == " ":
            out.append("+")
        elif b < 32 or b > 126 or c in SPECIAL:
            out.append("%%%02x" % b)
        else:
            out.append(c)
    return "".join(out)


def on_the_wire(query):
    """What an HTTP client puts on the request line: bytes a request target cannot hold as %XX."""
    return "".join(c if 32 < ord(c) < 127 else urllib.parse.quote(c, safe="") for c in query)


def ascii_of(name):
    """The text the game hashes: each character outside ASCII as "?" (two for one outside the BMP)."""
    return "".join(c if ord(c) < 128 else ("??" if ord(c) > 0xFFFF else "?") for c in name)


def sha(text):
    return hashlib.sha256(text.encode("ascii")).hexdigest()


def player_name(rng):
    first = rng.choice(["bob", "J\u00fcrgen", "ana maria", "o'neil", "x&y", "\u5f20\u4f1f", "zo\u00eb", "p%20q"])
    return "%s %d" % (first, rng.randrange(1000000))


class Client:
    def __init__(self, options, seed):
        self.o = options
        self.rng = random.Random(seed)
        self.conn = None
        self.latency = {k: [] for k in KINDS}
        self.status = {}
        self.players = []  # what the server answered, for the check

    def connect(self):
        u = self.o.parsed
        if u.scheme == "https":
            context = ssl.create_default_context(cafile=self.o.cafile)
            if self.o.insecure:
                context.check_hostname = False
                context.verify_mode = ssl.CERT_NONE
            return http.client.HTTPSConnection(u.hostname, u.port or 443, timeout=15, context=context)
        return http.client.HTTPConnection(u.hostname, u.port or 80, timeout=15)

    def send(self, kind, file, query, body=""):
        """POST as the game does; the status and body, or (None, "") when no answer came."""
        target = self.o.parsed.path.rstrip("/") + "/db/" + file + "?" + on_the_wire(query)
        headers = {"Content-Type": "application/x-www-form-urlencoded"}
        if not self.o.keep_alive:
            headers["Connection"] = "close"
        begin = time.perf_counter()
        for attempt in (0, 1):
            if self.conn is None:
                self.conn = self.connect()
            try:
                self.conn.request("POST", target, body=body, headers=headers)
                reply = self.conn.getresponse()
                data = reply.read().decode("utf-8", "replace")
                status = reply.status
                break
            except (OSError, http.client.HTTPException):
                self.conn.close()
                self.conn = None
                # A kept-alive connection the server closed between requests is retried once, but only
                # for a read: a write may have been applied without its answer arriving.
                if attempt == 1 or kind not in ("rank", "top", "around") or not self.o.keep_alive:
                    status, data = None, ""
                    break
        if not self.o.keep_alive and self.conn is not None:
            self.conn.close()
            self.conn = None
        self.latency[kind].append(time.perf_counter() - begin)
        self.status[(kind, status)] = self.status.get((kind, status), 0) + 1
        return status, data

    def register(self):
        name = player_name(self.rng)
        status, body = self.send("register", "register.php",
                                 "name=" + escape(name) + "&hash=" + sha(ascii_of(name) + self.o.secret))
        if status != 200:
            return None
        # Expectations: the last post this client sent, whether it and everything after was answered.
        player = {"id": body, "name": name, "posts": 0, "last_money": None, "unanswered_post": False,
                  "answered": {}, "sent": {}}
        self.players.append(player)
        return player

    def post(self, p):
        money = str(self.rng.randrange(10 ** 9))
        name, pid = p["name"], p["id"]
        h = sha(ascii_of(name) + "0" + self.o.secret)
        query = ("name=" + escape(name) + "&id=" + pid + "&score=0&hash=" + h + "&car=3-1&money_balance=" + money +
                 "&distance=1234&races=7&carsbought=2&playtime=3605,25&cleanruns=3&quests=0"
                 "&stat_clicks=1,0,4,2,0&carssold=0&id_tag=" + pid + "&testgroup=0&platform=Linux 6.1, PC"
                 "&appversion=Varok Off-Road v0.1.0&userage=0&usersex=0&currentcar=3-1&studyanswers=&inventory=-")
        status, _ = self.send("post", "addscore.php", query, h)
        if status == 200:
            p["posts"] += 1
            p["last_money"] = money
            p["unanswered_post"] = False
        elif status is None or status >= 500:
            p["unanswered_post"] = True

    def report(self, p):
        board = self.rng.choice(self.o.boards)
        score = self.rng.randrange(10 ** 7)
        h = sha(p["id"] + board + str(score) + self.o.secret)
        p["sent"][board] = max(p["sent"].get(board, score), score)
        status, _ = self.send("report", "board_report.php",
                              "board=%s&id=%s&score=%d&hash=%s" % (board, p["id"], score, h), h)
        if status == 200:
            p["answered"][board] = max(p["answered"].get(board, score), score)

    def run(self, until):
        p = None
        kinds = [k for k, w in MIX for _ in range(w)]
        while time.monotonic() < until:
            if p is None or self.rng.random() < self.o.new_player_share:
                p = self.register() or p
                if p is None:
                    continue
            kind = self.rng.choice(kinds)
            board = self.rng.choice(self.o.boards)
            if kind == "post":
                self.post(p)
            elif kind == "report":
                self.report(p)
            elif kind == "rank":
                self.send("rank", "board_rank.php", "board=%s&id=%s" % (board, p["id"]))
            elif kind == "top":
                self.send("top", "board_top.php", "board=%s&count=10" % board)
            else:
                self.send("around", "board_top.php", "board=%s&count=10&around=%s" % (board, p["id"]))
        if self.conn is not None:
            self.conn.close()


def run_process(options, index, seconds):
    until = time.monotonic() + seconds
    clients = [Client(options, options.seed * 1000003 + index * 1009 + i) for i in range(options.clients)]
    threads = [threading.Thread(target=c.run, args=(until,)) for c in clients]
    began = time.time()
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    span = (began, time.time())
    latency = {k: sum((c.latency[k] for c in clients), []) for k in KINDS}
    status = {}
    for c in clients:
        for key, n in c.status.items():
            status[key] = status.get(key, 0) + n
    return latency, status, sum((c.players for c in clients), []), span


def rows(database, sql):
    if database.startswith("sqlite:"):
        with sqlite3.connect(database[len("sqlite:"):]) as db:
            return [tuple("" if v is None else str(v) for v in r) for r in db.execute(sql)]
    out = subprocess.run(["psql", database, "-X", "-q", "-A", "-t", "-F", "\x1f", "-R", "\x1e", "-c", sql],
                         check=True, capture_output=True, text=True).stdout.rstrip("\n")
    return [tuple(r.split("\x1f")) for r in out.split("\x1e") if r]


def check(database, players, boards):
    """Mismatches between what the server answered and what the database holds."""
    names = dict(rows(database, "SELECT id, name FROM players"))
    snapshots = dict(rows(database, "SELECT player_id, money_balance FROM snapshots"))
    kept = {}
    for pid, seq, money in rows(database, "SELECT player_id, seq, money_balance FROM posts"):
        kept.setdefault(pid, []).append((int(seq), money))
    scores = {(b, pid): int(s) for b, pid, s in rows(database, "SELECT board, player_id, score FROM board_scores")}
    problems = []
    for p in players:
        pid = p["id"]
        if names.get(pid) != p["name"]:
            problems.append("%s: registered name %r, stored %r" % (pid, p["name"], names.get(pid)))
            continue
        posts = sorted(kept.get(pid, []))
        if p["posts"] and not p["unanswered_post"]:
            if snapshots.get(pid) != p["last_money"]:
                problems.append("%s: snapshot money %r, last answered post %r" % (pid, snapshots.get(pid), p["last_money"]))
            if not posts or posts[-1][1] != p["last_money"]:
                problems.append("%s: newest post row is not the last answered post" % pid)
            if len(posts) != min(p["posts"], POSTS_KEPT):
                problems.append("%s: %d post rows kept for %d answered posts" % (pid, len(posts), p["posts"]))
        elif len(posts) > POSTS_KEPT:
            problems.append("%s: %d post rows kept" % (pid, len(posts)))
        for board in boards:
            stored = scores.get((board, pid))
            answered, sent = p["answered"].get(board), p["sent"].get(board)
            if answered is not None and (stored is None or not answered <= stored <= sent):
                problems.append("%s: %s score %r, answered up to %d, sent up to %d" % (pid, board, stored, answered, sent))
            elif answered is None and stored is not None and (sent is None or stored > sent):
                problems.append("%s: %s score %r never sent" % (pid, board, stored))
    return problems


def percentile(values, share):
    values = sorted(values)
    return values[min(len(values) - 1, int(len(values) * share))] if values else 0.0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--url", required=True, help="the server's base address, e.g. https://127.0.0.1:8443/")
    parser.add_argument("--secret", default=os.environ.get("VAROK_SCORE_SECRET"),
                        help="the shared secret (default: $VAROK_SCORE_SECRET)")
    parser.add_argument("--database", help="sqlite:FILE or postgresql://... to check the answered writes in")
    parser.add_argument("--clients", type=int, default=16, help="clients per process")
    parser.add_argument("--processes", type=int, default=1)
    parser.add_argument("--seconds", type=float, default=10.0)
    parser.add_argument("--no-keep-alive", dest="keep_alive", action="store_false",
                        help="a new connection for every request")
    parser.add_argument("--new-player-share", type=float, default=0.02,
                        help="share of requests that start a new player (a registration)")
    parser.add_argument("--boards", default="world_ranking,experience_ranking")
    parser.add_argument("--insecure", action="store_true", help="accept any TLS certificate (a local trial)")
    parser.add_argument("--cafile", help="certificates to verify the server with")
    parser.add_argument("--seed", type=int, default=29)
    o = parser.parse_args()
    if not o.secret:
        parser.error("no secret: --secret or VAROK_SCORE_SECRET")
    o.parsed = urllib.parse.urlparse(o.url)
    o.boards = o.boards.split(",")

    if o.processes == 1:
        results = [run_process(o, 0, o.seconds)]
    else:
        # One process each, all at once (a pool may hand two runs to one worker in turn).
        queue = multiprocessing.Queue()
        workers = [multiprocessing.Process(target=lambda i=i: queue.put(run_process(o, i, o.seconds)))
                   for i in range(o.processes)]
        for w in workers:
            w.start()
        results = [queue.get() for _ in workers]
        for w in workers:
            w.join()
    # From the first client's start to the last one's end, process start-up left out.
    elapsed = max(r[3][1] for r in results) - min(r[3][0] for r in results)

    latency = {k: sum((r[0][k] for r in results), []) for k in KINDS}
    status = {}
    for r in results:
        for key, n in r[1].items():
            status[key] = status.get(key, 0) + n
    players = sum((r[2] for r in results), [])

    total = sum(len(v) for v in latency.values())
    print("%d clients (%d processes), %s, %.1f s: %d requests, %.0f requests/s" %
          (o.clients * o.processes, o.processes, "keep-alive" if o.keep_alive else "a connection per request",
           elapsed, total, total / elapsed))
    for k in KINDS:
        answers = ", ".join("%s %d" % ("no answer" if s is None else s, n)
                            for (kind, s), n in sorted(status.items(), key=lambda i: str(i[0][1])) if kind == k)
        print("  %-8s %7d  p50 %6.1f ms  p99 %6.1f ms  (%s)" %
              (k, len(latency[k]), 1000 * percentile(latency[k], 0.5), 1000 * percentile(latency[k], 0.99), answers))
    if o.database:
        problems = check(o.database, players, o.boards)
        for line in problems[:20]:
            print("  mismatch: " + line)
        print("checked %d players against the database: %d mismatches" % (len(players), len(problems)))
        sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
