#!/usr/bin/env python3
"""Start-up and idle-memory figures for orvane and its daemon.

Starts the built program several times in a virtual screen with a fresh HOME, reads the
time from process start to the first painted frame of the main window (the program
prints it when ORVANE_REPORT_STARTUP is set), waits until both processes are idle and
reads their resident memory. Prints the median, minimum and maximum of each figure.

Usage: bench/startup/measure.py [BUILD_DIR] [RUNS]   (default build/dev, 5)
"""
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

build = sys.argv[1] if len(sys.argv) > 1 else "build/dev"
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
program = os.path.abspath(os.path.join(build, "bin", "orvane"))
daemon = os.path.abspath(os.path.join(build, "bin", "orvane-daemon"))
IDLE_SECONDS = 3


def rss_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    return float("nan")


def daemon_started_for(home):
    """The pid of the daemon that our program started (found by its environment)."""
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            if os.readlink(f"/proc/{entry}/exe") != daemon:
                continue
            with open(f"/proc/{entry}/environ", "rb") as f:
                if home.encode() in f.read():
                    return int(entry)
        except OSError:
            continue
    return None


def one_run():
    home = tempfile.mkdtemp(prefix="orvane-bench-")
    env = dict(os.environ, HOME=home, ORVANE_REPORT_STARTUP="1")
    env.pop("XDG_DATA_HOME", None)
    app = subprocess.Popen([program], env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    try:
        first_paint = None
        deadline = time.time() + 30
        while time.time() < deadline:
            line = app.stdout.readline()
            if line.startswith("first-paint-ms"):
                first_paint = float(line.split()[1])
                break
            if not line and app.poll() is not None:
                raise RuntimeError("orvane ended before its first frame")
        time.sleep(IDLE_SECONDS)
        daemon_pid = daemon_started_for(home)
        return first_paint, rss_mb(app.pid), rss_mb(daemon_pid) if daemon_pid else float("nan"), daemon_pid
    finally:
        app.send_signal(signal.SIGTERM)
        app.wait(10)
        pid = daemon_started_for(home)
        if pid:
            os.kill(pid, signal.SIGTERM)
            time.sleep(0.3)
        shutil.rmtree(home, ignore_errors=True)


def main():
    if "DISPLAY" not in os.environ and os.environ.get("QT_QPA_PLATFORM") != "offscreen":
        # Re-run inside a virtual screen of 1600 x 1000.
        os.execvp("xvfb-run", ["xvfb-run", "-a", "-s", "-screen 0 1600x1000x24", sys.executable] + sys.argv)
    figures = {"first paint (ms)": [], "orvane RSS idle (MB)": [], "orvane-daemon RSS idle (MB)": []}
    for _ in range(runs + 1):
        paint, app_rss, daemon_rss, _ = one_run()
        for key, value in zip(figures, (paint, app_rss, daemon_rss)):
            figures[key].append(value)
    print(f"{runs} runs after one warm-up, build {build}")
    for key, values in figures.items():
        v = values[1:]
        print(f"{key:30s} median {statistics.median(v):8.1f}   min {min(v):8.1f}   max {max(v):8.1f}")


if __name__ == "__main__":
    main()
