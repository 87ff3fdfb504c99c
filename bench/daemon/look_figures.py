#!/usr/bin/env python3
"""What a moving border costs on the wire, measured on loopback against atem-sim.

Plays live recalls of 1 s (linear motion, so every frame moves) in three series: the boxes
alone, the boxes with a border moving every value, and the border alone. A UDP relay
between the daemon and the simulator notes every packet the daemon sends, so the figures
count whatever the link puts in them. Prints per series: packets per recall (at the relay,
and the daemon's own count from the recall's answer), bytes per recall and per packet (UDP
payload, header included), packets resent, and the interval between frame packets against
the ideal frame time (p50, p99, max). Then whether the simulator, as the daemon reports it,
holds the border last recalled. Figures only: nothing here passes or fails.

usage: look_figures.py BUILD_DIR [--runs N] [--hz N]
"""

import contextlib
import os
import select
import signal
import socket
import statistics
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "atem"))
from wire_figures import LAYOUTS, connection, motion, option, pct, request, wait_for  # noqa: E402

HEADER = 12
RELIABLE = 0x08
HELLO = 0x10
RESENT = 0x20

# Two borders far apart in every value, so that each recall moves all of them.
BORDERS = [
    {"enabled": True, "bevel": "in-out", "outerWidth": 100, "innerWidth": 0, "outerSoftness": 0,
     "innerSoftness": 10, "bevelSoftness": 0, "bevelPosition": 20, "hue": 3500, "saturation": 200, "luma": 1000,
     "lightDirection": 360, "lightAltitude": 25},
    {"enabled": True, "bevel": "in-out", "outerWidth": 900, "innerWidth": 300, "outerSoftness": 60,
     "innerSoftness": 40, "bevelSoftness": 30, "bevelPosition": 80, "hue": 200, "saturation": 900, "luma": 600,
     "lightDirection": 1800, "lightAltitude": 70},
]


class Relay(threading.Thread):
    """Passes datagrams between the daemon and the simulator, noting when each packet from
    the daemon arrived, its size and its flags."""

    def __init__(self, sim_port):
        super().__init__(daemon=True)
        self.front = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.front.bind(("127.0.0.1", 0))
        self.back = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.back.bind(("127.0.0.1", 0))
        self.back.connect(("127.0.0.1", sim_port))
        self.port = self.front.getsockname()[1]
        self.client = None
        self.sent = []  # (monotonic seconds, bytes, flags) of every packet the daemon sent
        self.lock = threading.Lock()
        self.running = True

    def run(self):
        while self.running:
            ready, _, _ = select.select([self.front, self.back], [], [], 0.2)
            for s in ready:
                try:
                    if s is self.front:
                        data, self.client = self.front.recvfrom(65536)
                        with self.lock:
                            self.sent.append((time.monotonic(), len(data), data[0] & 0xF8 if data else 0))
                        self.back.send(data)
                    else:
                        data = self.back.recv(65536)
                        if self.client:
                            self.front.sendto(data, self.client)
                except OSError:
                    pass  # the simulator is restarting or gone; the link deals with that

    def since(self, index):
        with self.lock:
            return self.sent[index:], len(self.sent)


@contextlib.contextmanager
def simulator_relay_and_daemon(build):
    """atem-sim, the relay in front of it and orvane-daemon connected through the relay."""
    work = tempfile.mkdtemp(prefix="orvane-look-bench-")
    sim = subprocess.Popen([f"{build}/bin/atem-sim", "--port", "0", "--duration", "900"],
                           stdout=subprocess.PIPE, text=True)
    relay = Relay(int(sim.stdout.readline()))
    relay.start()
    env = dict(os.environ, ORVANE_ATEM_PORT=str(relay.port), ORVANE_DATA_DIR=os.path.join(work, "data"),
               ORVANE_SETTINGS_PATH=os.path.join(work, "settings.json"))
    daemon = subprocess.Popen([f"{build}/bin/orvane-daemon", "--port", "0"], stdout=subprocess.PIPE, text=True, env=env)
    port = int(daemon.stdout.readline())
    try:
        request(port, "POST", "/connection", {"host": "127.0.0.1"})
        assert wait_for(lambda: connection(port) == "connected", 15)
        yield relay, port
    finally:
        relay.running = False
        daemon.send_signal(signal.SIGTERM)
        sim.send_signal(signal.SIGTERM)
        daemon.wait(10)
        sim.wait(10)


def series(relay, port, runs, shown, moves_boxes, border):
    """Plays runs recalls, each away from what shown (the layout and border indices the
    switcher holds) says; per recall the frame packets the relay saw, their bytes, the
    packets resent, the daemon's own packet count, and the intervals between frames."""
    packets, sizes, resent, counted, intervals = [], [], [], [], []
    _, mark = relay.since(0)
    for _ in range(runs):
        if moves_boxes:
            shown["layout"] = 1 - shown["layout"]
        super_source = dict(LAYOUTS[shown["layout"]])
        if border:
            shown["border"] = 1 - shown["border"]
            super_source["border"] = BORDERS[shown["border"]]
        moves = motion(1000)
        for box in moves["boxes"]:
            box["easing"] = "linear"
        answer = request(port, "POST", "/recalls", {"live": True, "superSource": super_source, "motion": moves})
        time.sleep(0.05)
        seen, mark = relay.since(mark)
        frames = [(t, n) for t, n, flags in seen if n > HEADER and flags & RELIABLE and not flags & (HELLO | RESENT)]
        packets.append(len(frames))
        sizes.append(sum(n for _, n in frames))
        resent.append(sum(1 for _, n, flags in seen if flags & RESENT))
        counted.append(answer.get("playback", {}).get("framesSent", 0))
        times = [t for t, _ in frames]
        intervals += [(b - a) * 1000 for a, b in zip(times, times[1:])]
    return packets, sizes, resent, counted, intervals


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    runs = option("--runs", 10)
    hz = option("--hz", 50)
    with simulator_relay_and_daemon(sys.argv[1]) as (relay, port):
        request(port, "PUT", "/settings", {"frameRateHz": hz})
        # Start from the first layout and border, so that every recall below moves.
        request(port, "POST", "/recalls", {"live": True, "superSource": dict(LAYOUTS[0], border=BORDERS[0])})
        shown = {"layout": 0, "border": 0}
        print(f"{runs} live recalls of 1 s at {hz} Hz each (ideal frame interval {1000 / hz:.2f} ms)")
        for name, moves_boxes, border in (("boxes alone", True, False), ("boxes and a moving border", True, True),
                                          ("the border alone", False, True)):
            packets, sizes, resent, counted, intervals = series(relay, port, runs, shown, moves_boxes, border)
            per_packet = sum(sizes) / max(1, sum(packets))
            timing = (f"p50 {pct(intervals, 50):.2f} ms, p99 {pct(intervals, 99):.2f} ms, max {max(intervals):.2f} ms"
                      if intervals else "no frames")
            print(f"{name}: packets per recall {statistics.mean(packets):.1f} (the daemon counts "
                  f"{statistics.mean(counted):.1f}), bytes per recall {statistics.mean(sizes):.0f}, "
                  f"bytes per packet {per_packet:.1f}, resent {sum(resent)}; frame interval {timing}")
        state = request(port, "GET", "/state")
        held = state["superSources"][0].get("border")
        last = BORDERS[shown["border"]]
        if held == last:
            print("the switcher holds the border last recalled")
        else:
            print(f"the switcher reports {'no border' if held is None else held}, not the border last recalled")
    return 0


if __name__ == "__main__":
    sys.exit(main())
