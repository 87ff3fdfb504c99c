#!/usr/bin/env python3
"""Start-up and idle-memory figures for orvane and its daemon, beside a bare window.

Starts the built program several times in a virtual screen with a fresh HOME, and the
same number of times, in turn, the bare Qt Widgets window of bench/baseline (one graphics view
with four boxes). For both it times the span from starting the process to the line the
program prints once its first frame is flushed (orvane prints it when
ORVANE_REPORT_STARTUP is set), then waits until the processes are idle and reads their
resident memory. Prints the median, minimum and maximum of each figure, and orvane's
figures as multiples of the bare window's.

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
bare_window = os.path.abspath(os.path.join(build, "bin", "bare_window"))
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


def one_run(command, marker):
    """Milliseconds from start to the first-frame line, the program's idle RSS and its
    daemon's (nan when it starts none)."""
    home = tempfile.mkdtemp(prefix="orvane-bench-")
    env = dict(os.environ, HOME=home, ORVANE_REPORT_STARTUP="1")
    env.pop("XDG_DATA_HOME", None)
    started = time.perf_counter()
    app = subprocess.Popen([command], env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    try:
        first_paint = None
        deadline = time.time() + 30
        while time.time() < deadline:
            line = app.stdout.readline()
            if line.startswith(marker):
                first_paint = (time.perf_counter() - started) * 1000
                break
            if not line and app.poll() is not None:
                raise RuntimeError(f"{command} ended before its first frame")
        time.sleep(IDLE_SECONDS)
        daemon_pid = daemon_started_for(home)
        return first_paint, rss_mb(app.pid), rss_mb(daemon_pid) if daemon_pid else float("nan")
    finally:
        app.send_signal(signal.SIGTERM)
        app.wait(10)
        pid = daemon_started_for(home)
        if pid:
            os.kill(pid, signal.SIGTERM)
            time.sleep(0.3)
        shutil.rmtree(home, ignore_errors=True)


def paired_runs(first, second):
    """Figures of several runs of two programs in turn (A B A B ...), after one warm-up
    of each, as lists per figure for each program, so that both see the same machine."""
    results = ([], [])
    for i in range(runs + 1):
        for n, (command, marker) in enumerate((first, second)):
            figures = one_run(command, marker)
            if i > 0:
                results[n].append(figures)
    return [[list(column) for column in zip(*r)] for r in results]


def line(label, values):
    print(f"{label:34s} median {statistics.median(values):8.1f}   min {min(values):8.1f}   max {max(values):8.1f}")


def main():
    if "DISPLAY" not in os.environ and os.environ.get("QT_QPA_PLATFORM") != "offscreen":
        # Re-run inside a virtual screen of 1600 x 1000.
        os.execvp("xvfb-run", ["xvfb-run", "-a", "-s", "-screen 0 1600x1000x24", sys.executable] + sys.argv)
    (paint, app_rss, daemon_rss), (bare_paint, bare_rss, _) = paired_runs(
        (program, "first-paint-ms"), (bare_window, "first-paint"))
    print(f"{runs} runs of each in turn after one warm-up, build {build}")
    line("first paint, orvane (ms)", paint)
    line("first paint, bare window (ms)", bare_paint)
    line("orvane RSS idle (MB)", app_rss)
    line("bare window RSS idle (MB)", bare_rss)
    line("orvane-daemon RSS idle (MB)", daemon_rss)
    median = statistics.median
    print(f"ratio orvane/bare: first paint {median(paint) / median(bare_paint):.2f}, "
          f"idle memory {median(app_rss) / median(bare_rss):.2f} "
          f"(with the daemon {(median(app_rss) + median(daemon_rss)) / median(bare_rss):.2f})")


if __name__ == "__main__":
    main()
