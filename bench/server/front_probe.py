#!/usr/bin/env python3
"""Hostile-client probe of varok-score-server's HTTP side, on 127.0.0.1 only, bounded in time.

Starts the given server binary on a fresh SQLite file for each case and prints one line per figure:
huge headers (answer and memory), slow clients beside honest ones (honest latency), a connection per
request (resets), pipelining, SIGTERM with slow clients open, and answered writes against rows.

    front_probe.py SERVER [--extra-flags "..."] [--slow N] [--honest N] [--seconds S]
"""
import argparse
import asyncio
import hashlib
import os
import shlex
import shutil
import signal
import socket
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time

SECRET = "probe-secret"


def reg_query(name):
    return "name=%s&hash=%s" % (name, hashlib.sha256((name + SECRET).encode()).hexdigest())


def post_query(name, pid):
    h = hashlib.sha256((name + "0" + SECRET).encode()).hexdigest()
    return ("name=%s&id=%s&score=0&hash=%s&car=3-1&money_balance=2500&distance=1234&races=7&carsbought=2"
            "&playtime=3605,25&cleanruns=3&quests=0&stat_clicks=1,0,4,2,0&carssold=0&id_tag=%s&testgroup=0"
            "&platform=Linux%%206.1,%%20PC&appversion=Varok%%20Off-Road%%20v0.1.0&userage=0&usersex=0"
            "&currentcar=3-1&studyanswers=&inventory=-") % (name, pid, h, pid)


def request(path, query, body="", extra=""):
    return ("POST /db/%s?%s HTTP/1.1\r\nHost: p\r\n%sContent-Type: application/x-www-form-urlencoded\r\n"
            "Content-Length: %d\r\n\r\n%s" % (path, query, extra, len(body), body)).encode()


class Server:
    def __init__(self, binary, flags):
        self.dir = tempfile.mkdtemp(prefix="varok-probe-")
        self.db = os.path.join(self.dir, "s.db")
        env = dict(os.environ, VAROK_SCORE_SECRET=SECRET)
        self.proc = subprocess.Popen([binary, "--listen", "127.0.0.1:0", "--database", "sqlite:" + self.db]
                                     + flags, stdout=subprocess.PIPE, stderr=open(self.db + ".err", "w"),
                                     env=env)
        line = self.proc.stdout.readline().decode()
        self.port = int(line.rsplit(":", 1)[1])

    def rss_mb(self):
        with open("/proc/%d/status" % self.proc.pid) as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1]) / 1024.0
        return 0.0

    def stop(self, limit=60.0):
        start = time.monotonic()
        self.proc.send_signal(signal.SIGTERM)
        try:
            self.proc.wait(limit)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        took = time.monotonic() - start
        # A sanitizer build of the server says here what it found.
        with open(self.db + ".err") as f:
            for line in f:
                if "Sanitizer" in line or "runtime error" in line:
                    print("server: " + line.rstrip(), flush=True)
        return took

    def remove(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def log_lines(self):
        with open(self.db + ".err") as f:
            return f.read().count("\n")


async def read_answer(reader):
    head = await reader.readuntil(b"\r\n\r\n")
    status = int(head[9:12])
    length = 0
    for line in head.split(b"\r\n"):
        if line.lower().startswith(b"content-length:"):
            length = int(line.split(b":")[1])
    body = await reader.readexactly(length) if length else b""
    return status, body.decode(errors="replace")


async def exchange(reader, writer, data):
    writer.write(data)
    await writer.drain()
    return await read_answer(reader)


async def trickler(port, stop, opened):
    try:
        reader, writer = await asyncio.open_connection("127.0.0.1", port)
    except OSError:
        return
    opened.append(1)
    data = request("register.php", reg_query("slow")) * 1000
    try:
        for b in data:
            if stop.is_set():
                break
            writer.write(bytes([b]))
            await writer.drain()
            try:
                await asyncio.wait_for(stop.wait(), 2.0)
            except asyncio.TimeoutError:
                pass
            if reader.at_eof():
                # Let go by the server: come back, as a hostile client would.
                writer.close()
                reader, writer = await asyncio.open_connection("127.0.0.1", port)
    except (OSError, asyncio.IncompleteReadError):
        pass
    writer.close()


async def honest(port, n, stop, lat, counts, per_request):
    name = "honest%d" % n
    reader = writer = None
    pid = None
    while not stop.is_set():
        try:
            if reader is None:
                reader, writer = await asyncio.open_connection("127.0.0.1", port)
            data = request("register.php", reg_query(name)) if pid is None else request("addscore.php",
                                                                                        post_query(name, pid))
            t = time.monotonic()
            status, body = await asyncio.wait_for(exchange(reader, writer, data), 30)
            lat.append(time.monotonic() - t)
            counts[status] = counts.get(status, 0) + 1
            if status == 200:
                if pid is None:
                    pid = body
                    counts["reg_ok"] = counts.get("reg_ok", 0) + 1
                else:
                    counts["post_ok"] = counts.get("post_ok", 0) + 1
            if per_request:
                writer.close()
                reader = None
            await asyncio.sleep(0.1)
        except (OSError, asyncio.IncompleteReadError, asyncio.TimeoutError, ValueError) as e:
            counts[type(e).__name__] = counts.get(type(e).__name__, 0) + 1
            reader = None
            await asyncio.sleep(0.05)


def pct(values, p):
    if not values:
        return float("nan")
    values = sorted(values)
    return values[min(len(values) - 1, int(len(values) * p))] * 1000


async def load(args, slow, per_request):
    s = Server(args.server, args.flags)
    stop = asyncio.Event()
    opened = []
    tasks = [asyncio.create_task(trickler(s.port, stop, opened)) for _ in range(slow)]
    await asyncio.sleep(1.0)
    lat, counts = [], {}
    tasks += [asyncio.create_task(honest(s.port, i, stop, lat, counts, per_request)) for i in range(args.honest)]
    await asyncio.sleep(args.seconds)
    stop.set()
    await asyncio.wait(tasks, timeout=40)
    s.stop()
    con = sqlite3.connect(s.db)
    players = con.execute("select count(*) from players").fetchone()[0]
    posts = con.execute("select count(*) from posts").fetchone()[0]
    con.close()
    s.remove()
    print("load slow=%d (opened %d) honest=%d %s %ds: requests=%d p50=%.1fms p99=%.1fms max=%.1fms "
          "answers=%s; answered registrations %d vs players %d, answered posts %d vs posts %d" %
          (slow, len(opened), args.honest, "connection-per-request" if per_request else "keep-alive",
           args.seconds, len(lat), pct(lat, 0.5), pct(lat, 0.99), pct(lat, 1.0) if lat else 0,
           {k: v for k, v in counts.items() if k not in ("reg_ok", "post_ok")}, counts.get("reg_ok", 0),
           players, counts.get("post_ok", 0), posts), flush=True)


async def huge_headers(args, megabytes):
    s = Server(args.server, args.flags)
    before = s.rss_mb()
    sock = socket.create_connection(("127.0.0.1", s.port))
    received = []

    # Read while sending: the answer may come long before the headers end.
    def read():
        while True:
            try:
                data = sock.recv(65536)
            except OSError:
                return
            if not data:
                return
            received.append(data)

    reader = threading.Thread(target=read)
    reader.start()
    sending = ""
    peak = before
    try:
        sock.sendall(b"POST /db/register.php?" + reg_query("big").encode() + b" HTTP/1.1\r\n")
        line = b"X-Pad: " + b"p" * 1000 + b"\r\n"
        for i in range(megabytes * 1000):
            sock.sendall(line)
            if i % 10000 == 0:
                peak = max(peak, s.rss_mb())
        sock.sendall(b"Content-Length: 0\r\n\r\n")
        sock.shutdown(socket.SHUT_WR)
    except OSError as e:
        sending = " (the server closed the connection while the headers came: %s)" % type(e).__name__
    reader.join(30)
    sock.close()
    answer = b"".join(received)
    status = answer[9:12].decode() if answer.startswith(b"HTTP/1.1 ") else "none"
    after = s.rss_mb()
    s.stop()
    s.remove()
    print("headers %d MB in one request: answer %s%s; server memory %.0f MB before, %.0f MB peak, %.0f MB after" %
          (megabytes, status, sending, before, peak, after), flush=True)


async def pipelined(args):
    s = Server(args.server, args.flags)
    reader, writer = await asyncio.open_connection("127.0.0.1", s.port)
    writer.write(b"".join(request("register.php", reg_query("pipe%d" % i)) for i in range(5)))
    await writer.drain()
    answered = 0
    try:
        for _ in range(5):
            status, _body = await asyncio.wait_for(read_answer(reader), 5)
            answered += status == 200
    except (OSError, asyncio.IncompleteReadError, asyncio.TimeoutError):
        pass
    writer.close()
    s.stop()
    s.remove()
    print("pipelining: 5 requests in one write, %d answered" % answered, flush=True)


async def stop_time(args, slow):
    s = Server(args.server, args.flags)
    stop = asyncio.Event()
    opened = []
    tasks = [asyncio.create_task(trickler(s.port, stop, opened)) for _ in range(slow)]
    await asyncio.sleep(3.0)
    loop = asyncio.get_running_loop()
    took = await loop.run_in_executor(None, s.stop)
    stop.set()
    await asyncio.wait(tasks, timeout=5)
    s.remove()
    print("SIGTERM with %d trickling clients: stopped in %.2f s" % (slow, took), flush=True)


async def refusals(args, count):
    s = Server(args.server, args.flags)
    reader, writer = await asyncio.open_connection("127.0.0.1", s.port)
    bad = request("register.php", "name=eve&hash=" + "a" * 64, "a" * 64)
    answered = {}
    for _ in range(count):
        try:
            status, _ = await asyncio.wait_for(exchange(reader, writer, bad), 5)
        except (OSError, asyncio.IncompleteReadError, asyncio.TimeoutError):
            reader, writer = await asyncio.open_connection("127.0.0.1", s.port)
            continue
        answered[status] = answered.get(status, 0) + 1
    writer.close()
    s.stop()
    lines = s.log_lines()
    s.remove()
    print("%d bad-hash registrations from one address: answers %s, %d log lines" %
          (count, answered, lines), flush=True)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("server")
    p.add_argument("--extra-flags", default="")
    p.add_argument("--slow", type=int, default=500)
    p.add_argument("--honest", type=int, default=200)
    p.add_argument("--seconds", type=int, default=20)
    p.add_argument("--only", default="")
    args = p.parse_args()
    args.flags = shlex.split(args.extra_flags)
    cases = {
        "headers": lambda: huge_headers(args, 145),
        "pipelining": lambda: pipelined(args),
        "refusals": lambda: refusals(args, 2000),
        "stop": lambda: stop_time(args, 20),
        "trickle16": lambda: load(args, 16, False),
        "slow": lambda: load(args, args.slow, False),
        "per-request": lambda: load(args, 0, True),
    }
    for name, case in cases.items():
        if args.only and name not in args.only.split(","):
            continue
        asyncio.run(case())


if __name__ == "__main__":
    sys.exit(main())
