#!/usr/bin/env python3
"""The bulk replace of 10,000 full presets against the real daemon process, and the whole
library in full in one request.

1. PUT /api/v1/presets with 10,000 full presets (four boxes, motion for every box, the
   presets the show figures use: ~34 MB compact): the wall time from the first byte sent to
   the last byte of the answer, and the memory the daemon added for it (its peak resident
   size during the request, reset just before, less its resident size before). Every run
   starts a new daemon process, so that memory freed by an earlier request does not hide
   what this one needs. The first run fills an empty library; the runs after it replace a
   stored library of the same size, as reopening a show after a restart does.
2. GET /api/v1/presets?full=true on that library: wall time and bytes (skipped when the
   daemon answers it with anything but 200).

Each figure is the median over RUNS runs with its spread (lowest to highest). The
daemon's processor time is given beside the wall time: on a machine busy with other work
it is the steadier figure. It counts every thread of the daemon (the rows are stored on a
thread of their own while the body is read, and the log is copied into the database after
the answer), so it can exceed the wall time.

usage: bulk_replace.py ORVANE_DAEMON [--runs N] [--presets N]
"""

import json
import os
import socket
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from slow_clients import start_daemon  # noqa: E402


def option(name, default):
    return int(sys.argv[sys.argv.index(name) + 1]) if name in sys.argv else default


def full_preset(n):
    boxes, motion = [], []
    for i in range(4):
        box = {"id": i, "enabled": i < 2, "source": i + 1, "x": -800 + 533 * i, "y": 450 - 300 * i,
               "size": 500, "cropTop": 0, "cropRight": 1000, "cropBottom": 0, "cropLeft": 16000}
        boxes.append(box)
        motion.append({"entry": box, "live": box, "exit": box, "delayMs": 250 * i, "durationMs": 500,
                       "easing": "ease-in-out-cubic", "sourceTransition": "cut-midpoint", "cutPoint": 0.5,
                       "entryBehavior": "nearest-edge", "exitBehavior": "nearest-edge",
                       "entryScaleFromZero": False, "exitScaleToZero": False,
                       "cropAspect": {"width": 21.33, "height": 9, "linked": False}})
    return {"schemaVersion": 1, "id": "3f6c2a1e-0000-4000-8000-%012d" % (100000000000 + n),
            "name": "Preset %d" % n, "createdAt": "2025-01-31T14:03:27.512Z",
            "updatedAt": "2025-01-31T14:03:27.512Z",
            "source": {"mode": "mock", "productIdentifier": "Offline editor", "apiVersion": None},
            "widescreenGridSubdivisions": 12, "squareGridSubdivisions": 8, "squareGrid": False,
            "superSource": {"id": 0, "boxes": boxes},
            "motion": {"masterDurationMs": 1000, "boxes": motion}}


def request(port, method, path, payload=None):
    """Sends one request; gives the status and the answer's body size."""
    head = f"{method} {path} HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\nConnection: close\r\n"
    if payload is not None:
        head += f"Content-Type: application/json\r\nContent-Length: {len(payload)}\r\n"
    answer = bytearray()
    with socket.create_connection(("127.0.0.1", port), timeout=120) as s:
        s.sendall(head.encode() + b"\r\n" + (payload or b""))
        while chunk := s.recv(1 << 20):
            answer += chunk
    status = int(answer.split(b" ", 2)[1]) if answer.startswith(b"HTTP/1.") else 0
    return status, len(answer) - answer.find(b"\r\n\r\n") - 4


def kib(pid, field):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    return 0


def cpu_seconds(pid):
    """The daemon's processor time so far, user and system: a figure that other work on
    the machine does not stretch as it stretches the wall time."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def timed(pid, port, method, path, payload=None):
    """Seconds, MB added at the peak, status, answer bytes and the daemon's processor
    seconds of one request."""
    before = kib(pid, "VmRSS")
    with open(f"/proc/{pid}/clear_refs", "w") as f:
        f.write("5")  # the peak resident size starts again from now
    cpu = cpu_seconds(pid)
    start = time.perf_counter()
    status, size = request(port, method, path, payload)
    seconds = time.perf_counter() - start
    return seconds, (kib(pid, "VmHWM") - before) / 1024, status, size, cpu_seconds(pid) - cpu


def summary(values, unit, digits):
    return (f"median {statistics.median(values):.{digits}f} {unit} "
            f"(spread {min(values):.{digits}f} to {max(values):.{digits}f})")


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    runs, count = option("--runs", 5), option("--presets", 10000)
    body = json.dumps({"presets": [full_preset(n) for n in range(count)]}, separators=(",", ":")).encode()
    with tempfile.TemporaryDirectory() as folder:
        print(f"{count} presets, body {len(body) / 1e6:.1f} MB, {runs} runs; daemon {sys.argv[1]}")
        replaces = []
        for run in range(runs + 1):
            process, port = start_daemon(sys.argv[1], folder)
            try:
                resident = kib(process.pid, "VmRSS") / 1024
                figures = timed(process.pid, port, "PUT", "/api/v1/presets", body)
                if figures[2] != 200:
                    sys.exit(f"the bulk replace answered {figures[2]}")
                if run == 0:
                    print(f"bulk replace into an empty library: {figures[0]:.3f} s ({figures[4]:.2f} s processor), "
                          f"{figures[1]:.1f} MB added at the peak")
                    continue
                replaces.append(figures)
                if run < runs:
                    continue
                print("bulk replace of a stored library of the same size: " +
                      summary([r[0] for r in replaces], "s", 3) + "; processor " +
                      summary([r[4] for r in replaces], "s", 2) + "; " +
                      summary([r[1] for r in replaces], "MB added at the peak", 1))
                print(f"daemon resident: {resident:.1f} MB with the library loaded, "
                      f"{kib(process.pid, 'VmRSS') / 1024:.1f} MB after the replace")
                fulls = [timed(process.pid, port, "GET", "/api/v1/presets?full=true") for _ in range(runs)]
                if fulls[0][2] != 200:
                    print(f"GET /presets?full=true: answered {fulls[0][2]}")
                else:
                    print("GET /presets?full=true: " + summary([r[0] for r in fulls], "s", 3) + "; " +
                          summary([r[1] for r in fulls], "MB added at the peak", 1) + f"; {fulls[0][3]} bytes")
            finally:
                process.terminate()
                process.wait()


if __name__ == "__main__":
    main()
