#!/usr/bin/env python3
"""Ordinary requests while many connections are held open on vantor-server.

Starts vantor-server on a free loopback port with a scratch database, opens HOLD
connections that either say nothing (idle) or send a request one byte a second
(trickle), reopening any the server closes, and meanwhile times REQUESTS ordinary
requests (time sync, arena read, announcement), each on a fresh connection.
Prints p50/p99/max of those; then sends one 400 MB chunked body, which the server
must cut off early, and prints the server's memory. Stops the server. Loopback
only; bounded in time.

The held connections come from 127.1.0.1 and up, at most PER_ADDRESS from each,
as many players would; the ordinary requests come from 127.0.0.1.

Usage: bench/server_hold.py [path/to/vantor-server] [--hold 1000] [--mode idle|trickle|mixed]
                            [--requests 400] [--per-address 50] [--server-arg=--threads=N ...]
Target: every ordinary request answered 200, p99 under 100 ms, the upload refused.
"""
import argparse
import os
import re
import resource
import selectors
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time

DEADLINE_SECONDS = 120  # the whole run stops by then whatever happens
MEASURE_SECONDS = 60    # requests not sent by then count as failed
ORDINARY = [
    ("POST", "/game/gameTime.php", "select=2&settime=1700000000&setQuestTime=0"),
    ("POST", "/game/namePK.php", "select=3&VerName=1"),
    ("GET", "/games/listGG/vantor.json", None),
]
TRICKLED = (b"POST /game/gameTime.php HTTP/1.1\r\nHost: 127.0.0.1\r\n"
            b"Content-Type: application/x-www-form-urlencoded\r\nX-Slow: " + b"x" * 4000)


def start_server(binary, work, extra):
    out = open(os.path.join(work, "server.out"), "w+")
    err = open(os.path.join(work, "server.err"), "w+")
    proc = subprocess.Popen([binary, "--listen", "127.0.0.1:0", "--db", os.path.join(work, "arena.db")] + extra,
                            stdout=out, stderr=err)
    for _ in range(200):
        out.seek(0)
        m = re.search(r"listening on http://127\.0\.0\.1:(\d+)", out.read())
        if m:
            return proc, int(m.group(1))
        if proc.poll() is not None:
            break
        time.sleep(0.05)
    proc.kill()
    err.seek(0)
    sys.exit("vantor-server did not start:\n" + err.read())


def start_guarded(binary, prefix, extra, seconds):
    """Starts the server in a scratch folder; after `seconds` it and this run are ended, whatever happens."""
    work = tempfile.mkdtemp(prefix=prefix)
    proc, port = start_server(binary, work, extra)

    def give_up():
        proc.kill()
        shutil.rmtree(work, ignore_errors=True)
        print("gave up after %d s" % seconds, file=sys.stderr)
        os._exit(3)

    watchdog = threading.Timer(seconds, give_up)
    watchdog.daemon = True
    watchdog.start()
    return proc, port, work


def stop_server(proc, work):
    proc.terminate()
    try:
        proc.wait(10)
    except subprocess.TimeoutExpired:
        proc.kill()
    shutil.rmtree(work, ignore_errors=True)


class Holder:
    """Keeps `target` connections open from one thread; reopens what the server closes.

    Connection i (from `first` on) comes from address i // per_address of `network`; a
    trickling one sends a byte of TRICKLED every `interval` seconds."""

    def __init__(self, port, target, mode, per_address, interval=1.0, first=0, network="127.1"):
        self.port, self.target, self.mode, self.per_address = port, target, mode, per_address
        self.interval, self.first, self.network = interval, first, network
        self.sel = selectors.DefaultSelector()
        self.open = {}  # socket -> [index, bytes of TRICKLED sent]
        self.pending = {}  # socket -> index, while connecting
        self.retry = []  # indices refused, tried again at the next byte
        self.opened = self.closed_by_server = self.refused = 0
        self.lowest_held = None
        self.stop = False

    def source(self, index):
        n = index // self.per_address  # from x.y.0.1 up: loopback, and not the measuring address
        return "%s.%d.%d" % (self.network, n // 250, 1 + n % 250)

    def connect(self, index):
        # Non-blocking, so that a server slow to accept does not stall the other connections.
        s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        s.setblocking(False)
        try:
            s.bind((self.source(index), 0))
        except OSError:
            s.close()
            self.refused += 1
            self.retry.append(index)
            return
        s.connect_ex(("127.0.0.1", self.port))
        self.pending[s] = index
        self.sel.register(s, selectors.EVENT_WRITE)

    def established(self, s):
        index = self.pending.pop(s)
        self.sel.unregister(s)
        if s.getsockopt(socket.SOL_SOCKET, socket.SO_ERROR) != 0:
            s.close()
            self.refused += 1
            self.retry.append(index)
            return
        self.open[s] = [index, 0]
        self.sel.register(s, selectors.EVENT_READ)
        self.opened += 1

    def drop(self, s):
        self.sel.unregister(s)
        index = self.open.pop(s)[0]
        s.close()
        return index

    def trickles(self, index):
        return self.mode == "trickle" or (self.mode == "mixed" and index % 2 == 1)

    def run(self):
        for i in range(self.first, self.first + self.target):
            self.connect(i)
        next_byte = time.monotonic() + self.interval
        while not self.stop:
            for key, _ in self.sel.select(timeout=0.2):
                s = key.fileobj
                if s in self.pending:
                    self.established(s)
                    continue
                try:
                    data = s.recv(65536)
                except (ConnectionResetError, BlockingIOError):
                    data = b""
                if not data:  # closed (or answered and closed): take its place again
                    self.closed_by_server += 1
                    self.connect(self.drop(s))
            if time.monotonic() >= next_byte:
                next_byte += self.interval
                retry, self.retry = self.retry, []
                for index in retry:
                    self.connect(index)
                for s, state in list(self.open.items()):
                    if self.trickles(state[0]) and state[1] < len(TRICKLED):
                        try:
                            s.send(TRICKLED[state[1]:state[1] + 1])
                            state[1] += 1
                        except OSError:
                            self.closed_by_server += 1
                            self.connect(self.drop(s))
        for s in list(self.open):
            self.drop(s)
        for s in list(self.pending):
            self.sel.unregister(s)
            s.close()

    def note_held(self):
        held, reopening = len(self.open), len(self.open) + len(self.pending)
        if self.lowest_held is None:
            self.lowest_held, self.lowest_reopening = held, reopening
        self.lowest_held = min(self.lowest_held, held)
        self.lowest_reopening = min(self.lowest_reopening, reopening)
        return held


def ordinary_request(port, method, path, body, timeout=10):
    start = time.monotonic()
    with socket.create_connection(("127.0.0.1", port), timeout=timeout) as s:
        head = "%s %s HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" % (method, path)
        if body is not None:
            head += "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: %d\r\n" % len(body)
        s.sendall((head + "\r\n" + (body or "")).encode())
        answer = b""
        while True:
            chunk = s.recv(65536)
            if not chunk:
                break
            answer += chunk
    elapsed = time.monotonic() - start
    status = int(answer.split(b" ", 2)[1]) if answer.startswith(b"HTTP/1.") else 0
    return elapsed, status


def chunked_upload(port, total=400 * 1024 * 1024):
    """Posts a chunked body of `total` bytes; returns the bytes the server let through and its status."""
    head = (b"POST /game/gameTime.php HTTP/1.1\r\nHost: 127.0.0.1\r\n"
            b"Content-Type: application/x-www-form-urlencoded\r\nTransfer-Encoding: chunked\r\n\r\n")
    piece = b"%x\r\n" % 65536 + b"x" * 65536 + b"\r\n"
    sent = 0
    with socket.create_connection(("127.0.0.1", port), timeout=10) as s:
        try:
            s.sendall(head)
            while sent < total:
                s.sendall(piece)
                sent += len(piece)
            s.sendall(b"0\r\n\r\n")
            answer = s.recv(4096)
        except OSError:
            answer = b""
    status = int(answer.split(b" ", 2)[1]) if answer.startswith(b"HTTP/1.") else 0
    return sent, status


def server_memory(pid):
    """Resident and peak resident memory of the server in MB, from /proc."""
    fields = {}
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            name, _, value = line.partition(":")
            fields[name] = value.split()
    return int(fields["VmRSS"][0]) / 1024, int(fields["VmHWM"][0]) / 1024


def verdict(met, target):
    """Ends the run, with 0 when the target was met."""
    if met:
        print("target met: " + target)
        os._exit(0)
    print("target missed: want " + target, file=sys.stderr)
    os._exit(1)


def percentile(sorted_values, p):
    if not sorted_values:
        return float("nan")
    return sorted_values[min(len(sorted_values) - 1, int(round(p / 100 * (len(sorted_values) - 1))))]


def command_line(doc):
    """The options every server bench takes: the server's path (the build's by default), its own flags."""
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    build = os.environ.get("VANTOR_BUILD_DIR", os.path.join(root, "build"))
    ap = argparse.ArgumentParser(description=doc.splitlines()[0])
    ap.add_argument("server", nargs="?", default=os.path.join(build, "vantor-server"))
    ap.add_argument("--server-arg", action="append", default=[], help="passed on to vantor-server")
    return ap


def parsed(ap):
    args = ap.parse_args()
    if not os.access(args.server, os.X_OK):
        sys.exit("no vantor-server at %s (build it, or pass its path)" % args.server)
    return args


def main():
    ap = command_line(__doc__)
    ap.add_argument("--hold", type=int, default=1000)
    ap.add_argument("--mode", choices=["idle", "trickle", "mixed"], default="mixed")
    ap.add_argument("--requests", type=int, default=400)
    ap.add_argument("--per-address", type=int, default=50)
    ap.add_argument("--settle", type=float, default=2.0, help="seconds between holding all and measuring")
    args = parsed(ap)
    args.hold = max(0, min(args.hold, 5000))
    args.requests = max(1, min(args.requests, 5000))

    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (min(hard, max(soft, args.hold + 256)), hard))

    proc, port, work = start_guarded(args.server, "vantor-hold-", args.server_arg, DEADLINE_SECONDS)
    holder = Holder(port, args.hold, args.mode, args.per_address)
    thread = threading.Thread(target=holder.run)
    try:
        thread.start()
        settle_until = time.monotonic() + 20
        while len(holder.open) < args.hold and time.monotonic() < settle_until:
            time.sleep(0.1)
        time.sleep(args.settle)
        latencies, failures = [], 0
        held_at_start = holder.note_held()
        stop_at = time.monotonic() + MEASURE_SECONDS
        for i in range(args.requests):
            if time.monotonic() > stop_at:
                failures += args.requests - i
                break
            method, path, body = ORDINARY[i % len(ORDINARY)]
            try:
                elapsed, status = ordinary_request(port, method, path, body)
            except OSError:
                elapsed, status = 10.0, 0
            latencies.append(elapsed)
            failures += status != 200
            if i % 20 == 0:
                holder.note_held()
            time.sleep(0.03)  # spread over a few idle time-outs of the server
        holder.note_held()
        upload = chunked_upload(port)
        memory = server_memory(proc.pid)
    finally:
        holder.stop = True
        thread.join()
        stop_server(proc, work)

    latencies.sort()
    ms = lambda v: v * 1000
    print("held connections (%s, %d per address): %d at start; while measuring at least %d open "
          "(%d with those reopening); %d opened, %d closed by the server, %d refused"
          % (args.mode, args.per_address, held_at_start, holder.lowest_held, holder.lowest_reopening,
             holder.opened, holder.closed_by_server, holder.refused))
    print("chunked upload of 400 MB: cut off after %.1f MB had been sent (socket buffers included), answer %s"
          % (upload[0] / 1048576, upload[1] or "none"))
    print("server memory: %.1f MB resident, %.1f MB at the peak" % memory)
    print("ordinary requests: %d sent, %d failed; p50 %.1f ms, p99 %.1f ms, max %.1f ms"
          % (len(latencies), failures, ms(percentile(latencies, 50)), ms(percentile(latencies, 99)),
             ms(latencies[-1])))
    if upload[1] == 200:
        print("target missed: a body past 16 KB was taken", file=sys.stderr)
        os._exit(1)
    verdict(failures == 0 and percentile(latencies, 99) < 0.1, "every ordinary request answered and p99 under 100 ms")


if __name__ == "__main__":
    main()
