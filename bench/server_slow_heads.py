#!/usr/bin/env python3
"""Ordinary requests while thousands of clients trickle request heads at vantor-server.

Starts vantor-server on a free loopback port with a scratch database, then lets CONNECTIONS
clients from ADDRESSES loopback addresses (127.2.0.1 and up, at most 64 each, under the
server's per-address cap) each send a request head one byte every INTERVAL seconds, never
finishing it, and reopen at once whatever the server closes, as an attacker would. More of
them than the server holds at once (4096). Meanwhile, for SECONDS, another address
(127.0.0.1) sends ordinary requests in turn on fresh connections: time sync, arena read,
arena write, announcement, each given 2 s. Samples the server's resident memory every second,
and at the end reads the fifteen arena slots back to check that every acknowledged write is
there. Stops the server. Loopback only; bounded in count and time.

Usage: bench/server_slow_heads.py [path/to/vantor-server] [--connections 4400] [--addresses 70]
                                  [--interval 2] [--seconds 45] [--rate 10] [--server-arg=...]
Target: at least 95 % of the ordinary requests answered within 2 s, memory flat (resident
memory over the last 10 s of the attack no more than 5 MB above that of its first 10 s), every
slot as last written.
"""
import json
import math
import multiprocessing
import os
import resource
import socket
import sys
import threading
import time
import urllib.parse

sys.dont_write_bytecode = True  # no cache folder left in the tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from server_hold import (Holder, command_line, ordinary_request, parsed, percentile, server_memory,  # noqa: E402
                         start_guarded, stop_server, verdict)

ANSWER_SECONDS = 2.0
FLAT_MB = 5.0  # growth allowed between the first and the last 10 s of the attack
WORKERS = 4  # attacker processes, so that the attack is not slowed by one Python loop
SLOTS = 15


def attack(port, first, count, per_address, interval, stop, results):
    """One attacker process: trickles heads on connections first .. first + count - 1."""
    holder = Holder(port, count, "trickle", per_address, interval=interval, first=first, network="127.2")
    threading.Thread(target=lambda: (stop.wait(), setattr(holder, "stop", True)), daemon=True).start()
    holder.run()
    results.put((holder.opened, holder.closed_by_server, holder.refused))


def slot_form(slot, n):
    """An arena write whose record says which write it was."""
    fields = {"select": slot, "id1": "压测%d" % n, "id2": n % 100 + 1, "id3": "%d.5" % n, "id4": 1000 + n,
              "id5": 500 + n, "id6": n % 50, "id7": n % 70, "id8": n % 40, "id9": n % 7 - 3}
    return urllib.parse.urlencode(fields)


def read_slot(port, slot):
    """The record in a slot as the dict the game reads, or None."""
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=5) as s:
            body = "select=%d&VerName=1" % slot
            s.sendall(("POST /game/namePK.php HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                       "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: %d\r\n\r\n%s"
                       % (len(body), body)).encode())
            answer = b""
            while chunk := s.recv(65536):
                answer += chunk
        return json.loads(answer.split(b"\r\n\r\n", 1)[1])
    except (OSError, ValueError, IndexError):
        return None


def record_of(form):
    fields = dict(urllib.parse.parse_qsl(form))
    return fields["id1"], int(fields["id2"]), int(fields["id4"])


def main():
    ap = command_line(__doc__)
    ap.add_argument("--connections", type=int, default=4400)
    ap.add_argument("--addresses", type=int, default=70)
    ap.add_argument("--interval", type=float, default=2.0, help="seconds between trickled bytes")
    ap.add_argument("--seconds", type=float, default=45)
    ap.add_argument("--rate", type=float, default=10, help="ordinary requests a second")
    args = parsed(ap)
    args.connections = max(0, min(args.connections, 6000))
    args.addresses = max(1, min(args.addresses, 250))
    args.seconds = max(1.0, min(args.seconds, 120.0))
    args.interval = max(0.1, min(args.interval, 10.0))
    args.rate = max(0.5, min(args.rate, 100.0))
    per_address = math.ceil(args.connections / args.addresses) if args.connections else 1
    if per_address > 64:
        sys.exit("at most 64 connections an address (the server's cap): give more addresses")

    # Both ends of every connection live on this machine: the attackers need a descriptor
    # each, the server (which raises its own limit) as many again.
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    wanted = args.connections + 256
    if hard != resource.RLIM_INFINITY and hard < wanted:
        sys.exit("the open-file limit allows %d; this needs %d (ulimit -n)" % (hard, wanted))
    resource.setrlimit(resource.RLIMIT_NOFILE, (max(soft, wanted), hard))

    # The whole run stops a minute after the measuring should have, whatever happens.
    proc, port, work = start_guarded(args.server, "vantor-slow-heads-", args.server_arg, args.seconds + 60)

    memory = []  # (seconds since the attack began, resident MB, descriptors open)
    sampling = threading.Event()

    def sample(began):
        while not sampling.wait(1.0):
            memory.append((time.monotonic() - began, server_memory(proc.pid)[0],
                           len(os.listdir("/proc/%d/fd" % proc.pid))))

    stop = multiprocessing.Event()
    results = multiprocessing.Queue()
    attackers = []
    latencies, failures, statuses = [], 0, {}
    acked = {}  # slot -> the form of its last write answered 200
    unsure = {}  # slot -> writes sent after it whose answer did not come
    try:
        began = time.monotonic()
        threading.Thread(target=sample, args=(began,), daemon=True).start()
        share = math.ceil(args.connections / WORKERS / per_address) * per_address  # whole addresses a process
        for first in range(0, args.connections, share):
            count = min(share, args.connections - first)
            p = multiprocessing.Process(target=attack, args=(port, first, count, per_address, args.interval,
                                                             stop, results))
            p.start()
            attackers.append(p)
        time.sleep(min(5.0, args.seconds / 4))  # let the attack fill the server first

        kinds = ["time", "read", "write", "notice"]
        stop_at = time.monotonic() + args.seconds
        next_at = time.monotonic()
        n = 0
        while time.monotonic() < stop_at:
            kind = kinds[n % len(kinds)]
            slot = (n // len(kinds)) % SLOTS + 1
            if kind == "time":
                request = ("POST", "/game/gameTime.php", "select=2&settime=1700000000&setQuestTime=0")
            elif kind == "read":
                request = ("POST", "/game/namePK.php", "select=%d&VerName=1" % slot)
            elif kind == "write":
                request = ("POST", "/game/gamePvP.php", slot_form(slot, n))
            else:
                request = ("GET", "/games/listGG/vantor.json", None)
            try:
                elapsed, status = ordinary_request(port, *request, timeout=ANSWER_SECONDS)
            except OSError:
                elapsed, status = ANSWER_SECONDS, 0
            statuses[status] = statuses.get(status, 0) + 1
            answered = status == 200 and elapsed <= ANSWER_SECONDS
            latencies.append(elapsed)
            failures += not answered
            if kind == "write":
                if status == 200:
                    acked[slot], unsure[slot] = request[2], []
                else:
                    unsure.setdefault(slot, []).append(request[2])
            n += 1
            next_at = max(next_at + 1 / args.rate, time.monotonic())
            time.sleep(max(0.0, next_at - time.monotonic()))
    finally:
        stop.set()
        attack_stats = [results.get(timeout=30) for _ in attackers] if attackers else []
        for p in attackers:
            p.join(10)
        sampling.set()
        # The arena once the attack is over: every acknowledged write must be there.
        slots = {slot: read_slot(port, slot) for slot in range(1, SLOTS + 1)} if proc.poll() is None else {}
        stop_server(proc, work)

    lost = []
    for slot in range(1, SLOTS + 1):
        record = slots.get(slot)
        if record is None or len(record) != 9:
            lost.append("slot %d unreadable" % slot)
            continue
        if slot not in acked and not unsure.get(slot):
            continue
        allowed = [record_of(form) for form in ([acked[slot]] if slot in acked else []) + unsure.get(slot, [])]
        if (record["id1"], record["id2"], record["id4"]) not in allowed:
            lost.append("slot %d holds %s, not its last write" % (slot, record["id1"]))

    opened = sum(s[0] for s in attack_stats)
    closed = sum(s[1] for s in attack_stats)
    refused = sum(s[2] for s in attack_stats)
    ordered = sorted(latencies)
    ms = lambda v: v * 1000
    answered_share = 100.0 * (len(latencies) - failures) / max(1, len(latencies))
    print("attack: %d connections trickling a byte every %g s from %d addresses (%d each at most), "
          "reopened when closed; %d opened, %d closed by the server, %d refused"
          % (args.connections, args.interval, math.ceil(args.connections / per_address), per_address,
             opened, closed, refused))
    print("ordinary requests from 127.0.0.1 over %g s: %d sent, %.1f %% answered within %g s "
          "(statuses %s); p50 %.1f ms, p99 %.1f ms, max %.1f ms"
          % (args.seconds, len(latencies), answered_share, ANSWER_SECONDS,
             ", ".join("%s: %d" % (k or "none", v) for k, v in sorted(statuses.items())),
             ms(percentile(ordered, 50)), ms(percentile(ordered, 99)), ms(ordered[-1]) if ordered else 0))
    series = " ".join("%.0fs:%.1f" % point[:2] for point in memory[::5])
    rss = [point[1] for point in memory]
    first, last = sorted(rss[:10]), sorted(rss[-10:])
    first_mb, last_mb = percentile(first, 50), percentile(last, 50)
    print("server memory (MB resident, every 5 s): %s; median %.1f over the first 10 s, %.1f over the last, "
          "peak %.1f" % (series, first_mb, last_mb, max(rss, default=0.0)))
    print("server descriptors open (sockets and files, every 5 s): %s"
          % " ".join("%.0fs:%d" % (point[0], point[2]) for point in memory[::5]))
    print("arena: %s (%d slots written and read back)" % ("; ".join(lost) if lost else "intact", len(acked)))
    verdict(answered_share >= 95.0 and last_mb <= first_mb + FLAT_MB and not lost,
            "at least 95 % answered within 2 s, memory flat, the arena intact")


if __name__ == "__main__":
    main()
