#!/usr/bin/env python3
"""Figures for the switcher link, measured on loopback against atem-sim.

Prints, for live recalls of 1 s at 50 and 60 Hz: the interval between packets with box
changes as the simulator received them (p50, p99, max against the ideal frame time),
packets and bytes per recall; and the time from a simulator restart to "connected".

usage: wire_figures.py BUILD_DIR [--runs N]
"""

import contextlib
import json
import os
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import urllib.error
import urllib.request


def request(port, method, path, body=None):
    data = json.dumps(body).encode() if body is not None else None
    req = urllib.request.Request(f"http://127.0.0.1:{port}/api/v1{path}", data=data, method=method)
    req.add_header("Host", f"127.0.0.1:{port}")
    if data is not None:
        req.add_header("Content-Type", "application/json")
    with urllib.request.urlopen(req, timeout=20) as answer:
        return json.loads(answer.read())


def connection(port):
    try:
        return request(port, "GET", "/status").get("connection")
    except Exception:
        return None


def wait_for(check, limit_s):
    end = time.monotonic() + limit_s
    while time.monotonic() < end:
        if check():
            return True
        time.sleep(0.002)
    return check()


def box(i, enabled, source, x, y, size, crop_left=0):
    return {"id": i, "enabled": enabled, "source": source, "x": x, "y": y, "size": size,
            "cropTop": 0, "cropRight": 0, "cropBottom": 0, "cropLeft": crop_left}


LAYOUTS = [
    {"id": 0, "boxes": [box(0, True, 1, -800, 450, 500), box(1, True, 2, 800, 450, 500),
                        box(2, True, 3, -800, -450, 500), box(3, True, 4, 800, -450, 500)]},
    {"id": 0, "boxes": [box(0, True, 1, 0, 0, 600, 3200), box(1, True, 2, 2400, 1350, 300),
                        box(2, True, 3, -2400, -450, 300), box(3, True, 4, 1600, 900, 250)]},
]


def motion(ms):
    boxes = []
    for i in range(4):
        live = box(i, True, 1, 0, 0, 400)
        boxes.append({"entry": live, "live": live, "exit": live, "delayMs": 0, "durationMs": ms,
                      "easing": "ease-in-out-cubic", "sourceTransition": "cut-midpoint", "cutPoint": 0.5,
                      "entryBehavior": "nearest-edge", "exitBehavior": "nearest-corner",
                      "entryScaleFromZero": False, "exitScaleToZero": True,
                      "cropAspect": {"width": 16, "height": 9, "linked": False}})
    return {"masterDurationMs": ms, "boxes": boxes}


def change_lines(log_path):
    out = []
    with open(log_path) as log:
        for line in log:
            f = line.split()
            if f and f[0] == "changes":
                out.append((int(f[1]), int(f[3]), int(f[4])))
    return out


def pct(values, p):
    s = sorted(values)
    return s[min(len(s) - 1, int(round(p / 100 * (len(s) - 1))))]


def option(name, default):
    """The whole number after name on the command line, or default."""
    return int(sys.argv[sys.argv.index(name) + 1]) if name in sys.argv else default


@contextlib.contextmanager
def simulator_and_daemon(build, sim_args):
    """atem-sim (with sim_args, logging to a new temporary folder) and orvane-daemon connected
    to it, both on free ports; gives the simulator, the daemon's port and the log's path, and
    ends both afterwards."""
    work = tempfile.mkdtemp(prefix="orvane-atem-bench-")
    log_path = os.path.join(work, "sim.log")
    sim = subprocess.Popen([f"{build}/bin/atem-sim", "--port", "0", "--duration", "900", "--log", log_path]
                           + sim_args, stdout=subprocess.PIPE, text=True)
    sim_port = int(sim.stdout.readline())
    env = dict(os.environ, ORVANE_ATEM_PORT=str(sim_port), ORVANE_DATA_DIR=os.path.join(work, "data"),
               ORVANE_SETTINGS_PATH=os.path.join(work, "settings.json"))
    daemon = subprocess.Popen([f"{build}/bin/orvane-daemon", "--port", "0"], stdout=subprocess.PIPE, text=True, env=env)
    port = int(daemon.stdout.readline())
    try:
        request(port, "POST", "/connection", {"host": "127.0.0.1"})
        assert wait_for(lambda: connection(port) == "connected", 15)
        yield sim, port, log_path
    finally:
        daemon.send_signal(signal.SIGTERM)
        sim.send_signal(signal.SIGTERM)
        daemon.wait(10)
        sim.wait(10)


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    runs = option("--runs", 10)
    with simulator_and_daemon(sys.argv[1], ["--reboot-silence", "500"]) as (sim, port, log_path):
        for hz in (50, 60):
            request(port, "PUT", "/settings", {"frameRateHz": hz})
            intervals, packets, sizes, commands = [], [], [], []
            for run in range(runs):
                before = len(change_lines(log_path))
                request(port, "POST", "/recalls", {"live": True, "superSource": LAYOUTS[(run + 1) % 2],
                                                    "motion": motion(1000)})
                time.sleep(0.3)  # the last packets reach the log
                lines = change_lines(log_path)[before:]
                times = [t for t, _, _ in lines]
                intervals += [(b - a) / 1000.0 for a, b in zip(times, times[1:])]
                packets.append(len(lines))
                sizes.append(sum(b for _, _, b in lines))
                commands += [c for _, c, _ in lines]
            ideal = 1000.0 / hz
            print(f"{hz} Hz, {runs} recalls of 1 s: packet interval on the wire p50 {pct(intervals, 50):.2f} ms, "
                  f"p99 {pct(intervals, 99):.2f} ms, max {max(intervals):.2f} ms (ideal {ideal:.2f} ms); "
                  f"packets per recall {statistics.mean(packets):.1f}, bytes per recall {statistics.mean(sizes):.0f}, "
                  f"box commands per packet mean {statistics.mean(commands):.2f}")
        def restart_to_session():
            """Restarts the simulator; seconds from the restart to the daemon's new session,
            both read from the simulator's own log and clock."""
            with open(log_path) as log:
                seen = len(log.readlines())
            sim.send_signal(signal.SIGUSR1)
            deadline = time.monotonic() + 8
            while time.monotonic() < deadline:
                with open(log_path) as log:
                    fresh = [line.split() for line in log.readlines()[seen:]]
                reboot = next((int(f[1]) for f in fresh if f and f[0] == "reboot"), None)
                session = next((int(f[1]) for f in fresh if f and f[0] == "session" and reboot and int(f[1]) > reboot), None)
                if session:
                    return (session - reboot) / 1e6
                time.sleep(0.01)
            return float("nan")

        idle = []
        for _ in range(5):
            idle.append(restart_to_session())
            assert wait_for(lambda: connection(port) == "connected", 8)
            time.sleep(1.5)
        print("simulator restart (500 ms silent), idle link: back in session after " +
              ", ".join(f"{t:.2f}" for t in idle) + " s")
        busy = []
        for run in range(5):
            def recall(run=run):
                try:
                    request(port, "POST", "/recalls", {"live": True, "superSource": LAYOUTS[run % 2],
                                                       "motion": motion(3000)})
                except urllib.error.HTTPError:
                    pass  # a switcher that stays away is reported as an error
            t = threading.Thread(target=recall)
            t.start()
            time.sleep(0.4)
            busy.append(restart_to_session())
            assert wait_for(lambda: connection(port) == "connected", 8)
            t.join()
            time.sleep(1.5)
        print("simulator restart (500 ms silent) during a recall: back in session after " +
              ", ".join(f"{t:.2f}" for t in busy) + " s")
    return 0


if __name__ == "__main__":
    sys.exit(main())
