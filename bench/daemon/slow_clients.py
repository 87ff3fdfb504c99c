#!/usr/bin/env python3
"""The daemon under connections that hold it up, on loopback against the real process.

1. GET /status latency (p50, max, and answers other than 200) over a new connection every
   20 ms for SECONDS, while 2,000 slow connections are held: each sends one byte of a
   request head a second, and one the daemon closes is opened again at once.
2. How long the socket of an event-stream client that never reads lives after the daemon
   drops it: a live recall of 600 frames is played (the frames that the socket buffers do
   not take, more than a stream's queue of 256 events, wait in the queue until it drops the
   client, a few seconds in), and the daemon's own descriptor for that socket is watched in
   /proc until it is gone.

usage: slow_clients.py ORVANE_DAEMON [--seconds N] [--slow N] [--descriptors N (the daemon's limit)]
"""

import json
import os
import resource
import selectors
import socket
import statistics
import subprocess
import sys
import tempfile
import threading
import time


def option(name, default):
    return int(sys.argv[sys.argv.index(name) + 1]) if name in sys.argv else default


def start_daemon(binary, folder, descriptors=0):
    env = dict(os.environ, ORVANE_DATA_DIR=os.path.join(folder, "presets"),
               ORVANE_SETTINGS_PATH=os.path.join(folder, "settings.json"))
    # The daemon's own descriptor limit, soft and hard, when given: it sizes its connections by it.
    limit = (lambda: resource.setrlimit(resource.RLIMIT_NOFILE, (descriptors, descriptors))) if descriptors else None
    process = subprocess.Popen([binary, "--port", "0"], env=env, stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL, text=True, preexec_fn=limit)
    return process, int(process.stdout.readline())


def request(port, method, path, body=None, timeout=30):
    payload = json.dumps(body).encode() if body is not None else b""
    head = f"{method} {path} HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\nConnection: close\r\n"
    if body is not None:
        head += f"Content-Type: application/json\r\nContent-Length: {len(payload)}\r\n"
    with socket.create_connection(("127.0.0.1", port), timeout=timeout) as s:
        s.sendall(head.encode() + b"\r\n" + payload)
        answer = b""
        while chunk := s.recv(65536):
            answer += chunk
    return int(answer.split(b" ", 2)[1]) if answer.startswith(b"HTTP/1.") else 0


def slow_connections(port, count, stop):
    """Holds count connections that each send one byte of a head a second."""
    head = f"GET /api/v1/status HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\nX-Slow: ".encode() + b"a" * 4096
    selector = selectors.DefaultSelector()
    sent = {}

    def open_one():
        s = socket.socket()
        s.setblocking(False)
        s.connect_ex(("127.0.0.1", port))
        selector.register(s, selectors.EVENT_READ)
        sent[s] = 0

    for _ in range(count):
        open_one()
    reopened = 0
    while not stop.is_set():
        tick = time.monotonic()
        for s in list(sent):
            try:
                s.send(head[sent[s]:sent[s] + 1])
                sent[s] += 1
            except OSError:
                pass
        while time.monotonic() - tick < 1.0:
            for key, _ in selector.select(timeout=0.1):
                s = key.fileobj
                try:
                    data = s.recv(4096)
                except OSError:
                    data = b""
                if not data:  # closed by the daemon: held again at once
                    selector.unregister(s)
                    s.close()
                    del sent[s]
                    open_one()
                    reopened += 1
    for s in sent:
        s.close()
    return reopened


def status_latency(binary, seconds, slow, descriptors):
    limit = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (limit[1], limit[1]))
    with tempfile.TemporaryDirectory() as folder:
        daemon, port = start_daemon(binary, folder, descriptors)
        stop = threading.Event()
        result = {}
        holder = threading.Thread(target=lambda: result.setdefault("reopened", slow_connections(port, slow, stop)))
        holder.start()
        time.sleep(3)  # every slow connection has sent bytes and the first ones have been closed
        latencies, refused = [], 0
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            t0 = time.monotonic()
            status = request(port, "GET", "/api/v1/status")
            latencies.append((time.monotonic() - t0) * 1000)
            refused += status != 200
            time.sleep(0.02)
        stop.set()
        holder.join()
        daemon.terminate()
        daemon.wait()
    print(f"GET /status with {slow} slow connections held"
          f"{f' (daemon descriptor limit {descriptors})' if descriptors else ''}: {len(latencies)} requests, "
          f"p50 {statistics.median(latencies):.1f} ms, max {max(latencies):.1f} ms, "
          f"answers other than 200: {refused}; slow connections closed by the daemon and opened again: "
          f"{result.get('reopened', 0)}")


def server_socket_inode(pid, client_port):
    """The inode of the daemon's end of the connection from client_port, or None."""
    for table in ("tcp", "tcp6"):
        try:
            with open(f"/proc/{pid}/net/{table}") as f:
                next(f)
                for line in f:
                    fields = line.split()
                    if int(fields[2].split(":")[1], 16) == client_port:
                        return fields[9]
        except FileNotFoundError:
            pass
    return None


def daemon_holds(pid, inode):
    for fd in os.listdir(f"/proc/{pid}/fd"):
        try:
            if os.readlink(f"/proc/{pid}/fd/{fd}") == f"socket:[{inode}]":
                return True
        except OSError:
            pass
    return False


def dropped_stream(binary):
    box = lambda i, x: {"id": i, "enabled": True, "source": i + 1, "x": x, "y": 0, "size": 400,
                        "cropTop": 0, "cropRight": 0, "cropBottom": 0, "cropLeft": 0}
    with tempfile.TemporaryDirectory() as folder:
        daemon, port = start_daemon(binary, folder)
        request(port, "PUT", "/api/v1/settings", {"frameRateHz": 60})
        stream = socket.socket()
        stream.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
        stream.connect(("127.0.0.1", port))
        stream.sendall(f"GET /api/v1/events HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\n\r\n".encode())
        time.sleep(0.5)
        inode = server_socket_inode(daemon.pid, stream.getsockname()[1])
        # 600 frames, each moving every box: more events than the buffers and the queue hold.
        layout = lambda x: {"id": 0, "boxes": [box(i, x) for i in range(4)]}
        motion = {"masterDurationMs": 10000, "boxes": [
            {"live": box(i, 1000), "delayMs": 0, "durationMs": 10000, "easing": "linear"} for i in range(4)]}
        request(port, "POST", "/api/v1/recalls", {"live": True, "superSource": layout(-1000)})
        started = time.monotonic()
        ended = {}

        def play():
            request(port, "POST", "/api/v1/recalls", {"live": True, "superSource": layout(1000), "motion": motion}, 120)
            ended["at"] = time.monotonic() - started

        recall = threading.Thread(target=play)
        recall.start()
        closed_at = None
        while time.monotonic() - started < 120:
            if not daemon_holds(daemon.pid, inode):
                closed_at = time.monotonic() - started
                break
            time.sleep(0.01)
        recall.join()
        stream.close()
        daemon.terminate()
        daemon.wait()
    if closed_at is None:
        print("never-reading stream client: its socket was still held by the daemon after 120 s")
    else:
        print(f"never-reading stream client: the daemon's socket closed {closed_at:.2f} s after the 10 s "
              f"recall started (it ended at {ended.get('at', 0):.2f} s)")


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    binary = sys.argv[1]
    status_latency(binary, option("--seconds", 10), option("--slow", 2000), option("--descriptors", 0))
    dropped_stream(binary)


if __name__ == "__main__":
    main()
