#!/usr/bin/env python3
"""Frame pacing of live recalls with event-stream clients, on loopback against atem-sim.

Plays recalls of 2 s at 50 Hz with linear motion (every frame moves a box), first with no
event-stream client, then with ten clients that read every event and one that never reads.
Prints the error of the interval between frames against the ideal 20 ms (p50, p99, max) as
the simulator took the frames' packets, and the packets per recall; with the clients, the
same from the arrival of the boxes events at one reading client, and whether the client
that never reads was dropped.

usage: event_pacing.py BUILD_DIR [--runs N]
"""

import itertools
import os
import socket
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "atem"))
from wire_figures import LAYOUTS, change_lines, motion, option, pct, request, simulator_and_daemon  # noqa: E402

HZ = 50
RECALL_MS = 2000
READERS = 10
# Counts recalls across both series, so that each goes to the other layout.
RECALLS = itertools.count(1)


def open_stream(port, receive_buffer=0):
    """A socket that has asked for the event stream; receive_buffer > 0 makes it small."""
    s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    if receive_buffer:
        s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, receive_buffer)
    s.connect(("127.0.0.1", port))
    s.sendall(f"GET /api/v1/events HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\n\r\n".encode())
    return s


class Reader(threading.Thread):
    """Reads a stream to its end, noting when each boxes event arrived."""

    def __init__(self, port):
        super().__init__(daemon=True)
        self.sock = open_stream(port)
        self.boxes_at = []

    def run(self):
        pending = b""
        while True:
            try:
                chunk = self.sock.recv(65536)
            except OSError:
                return
            if not chunk:
                return
            now = time.monotonic()
            pending += chunk
            *whole, pending = pending.split(b"\n\n")
            self.boxes_at += [now for block in whole if block.startswith(b"event: boxes") or b"\nevent: boxes" in block]


def was_dropped(sock):
    """Whether the daemon has closed this never-reading client's connection: what it holds is
    read to its end, or until nothing more comes for a second."""
    sock.settimeout(1.0)
    try:
        while sock.recv(65536):
            pass
        return True
    except socket.timeout:
        return False
    except OSError:
        return True


def interval_errors(times_s):
    ideal = 1.0 / HZ
    return [abs((b - a) - ideal) * 1000 for a, b in zip(times_s, times_s[1:])]


def recalls(port, log_path, runs, reader=None):
    """Plays runs recalls; the interval errors at the simulator, packets per recall, and
    the interval errors of the boxes events at reader."""
    wire, packets, events = [], [], []
    for _ in range(runs):
        before = len(change_lines(log_path))
        seen = len(reader.boxes_at) if reader else 0
        moves = motion(RECALL_MS)
        for box in moves["boxes"]:
            box["easing"] = "linear"
        request(port, "POST", "/recalls", {"live": True, "superSource": LAYOUTS[next(RECALLS) % 2], "motion": moves})
        time.sleep(0.3)  # the last packets reach the log and the last events the reader
        times = [t / 1e6 for t, _, _ in change_lines(log_path)[before:]]
        wire += interval_errors(times)
        packets.append(len(times))
        if reader:
            events += interval_errors(reader.boxes_at[seen:])
    return wire, packets, events


def figures(errors):
    return f"p50 {pct(errors, 50):.2f} ms, p99 {pct(errors, 99):.2f} ms, max {max(errors):.2f} ms"


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    runs = option("--runs", 10)
    with simulator_and_daemon(sys.argv[1], []) as (_sim, port, log_path):
        request(port, "PUT", "/settings", {"frameRateHz": HZ})
        what = f"{runs} recalls of {RECALL_MS / 1000:g} s at {HZ} Hz"
        wire, packets, _ = recalls(port, log_path, runs)
        print(f"{what}, no event-stream client: frame interval error at the switcher {figures(wire)}; "
              f"packets per recall {sum(packets) / len(packets):.1f}")

        readers = [Reader(port) for _ in range(READERS)]
        for r in readers:
            r.start()
        stalled = open_stream(port, receive_buffer=4096)
        time.sleep(0.5)  # every client has its snapshot
        wire, packets, events = recalls(port, log_path, runs, readers[0])
        print(f"{what}, {READERS} reading clients and 1 that never reads: frame interval error at the switcher "
              f"{figures(wire)}; packets per recall {sum(packets) / len(packets):.1f}; boxes events at a reader "
              f"{figures(events)}; the client that never reads "
              f"{'was dropped' if was_dropped(stalled) else 'is still connected'}")
        for r in readers:
            r.sock.close()
        stalled.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
