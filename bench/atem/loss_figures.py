#!/usr/bin/env python3
"""Figures for the switcher link under loss, measured on loopback against atem-sim dropping
datagrams at random in both directions.

For each loss rate, live recalls of 1 s at 50 Hz one after another; prints the daemon's
retransmissions per lost datagram (per datagram lost either way, and per datagram lost on
the way to the switcher), links lost, and the time from each recall's answer to the moment
the simulator showed exactly the recalled layout (negative: it showed it before the
answer). Times are read from the simulator's log and this script's clock, both the
system's monotonic clock.

usage: loss_figures.py BUILD_DIR [--recalls N] [--seed N]
"""

import json
import sys
import time
import urllib.error

from wire_figures import LAYOUTS, motion, option, pct, request, simulator_and_daemon


def log_lines(path, kind):
    """The fields after the kind of each log line of that kind."""
    with open(path) as log:
        return [f[1:] for f in (line.split() for line in log) if f and f[0] == kind]


def fields(layout):
    """A layout as the simulator's log writes it: per box enabled, source, x, y, size, crop
    top, right, bottom, left."""
    out = []
    for b in layout["boxes"]:
        out += [int(b["enabled"]), b["source"], b["x"], b["y"], b["size"],
                b["cropTop"], b["cropRight"], b["cropBottom"], b["cropLeft"]]
    return out


def measure(build, loss, recalls, seed):
    with simulator_and_daemon(build, ["--loss", str(loss), "--seed", str(seed)]) as (_, port, log_path):
        request(port, "PUT", "/settings", {"frameRateHz": 50})
        start_us = time.monotonic() * 1e6
        answers = []
        for run in range(recalls):
            target = LAYOUTS[(run + 1) % 2]
            began = time.monotonic()
            try:
                body = request(port, "POST", "/recalls", {"live": True, "superSource": target, "motion": motion(1000)})
                outcome = "completed" if body["playback"]["completed"] else "not completed"
            except urllib.error.HTTPError as failure:
                outcome = f"{failure.code} {json.loads(failure.read()).get('error', '')}"
            answers.append((began * 1e6, time.monotonic() * 1e6, fields(target), outcome))
        time.sleep(0.5)  # the last lines reach the log
        end_us = time.monotonic() * 1e6

    def within(kind, time_at=0):
        return [f for f in log_lines(log_path, kind) if start_us <= int(f[time_at]) <= end_us]

    resent = len(within("resent"))
    drops = within("drop", time_at=1)
    lost_in = sum(1 for f in drops if f[0] == "in")
    lost_out = len(drops) - lost_in
    sessions = len(within("session"))
    layouts = [[int(v) for v in f] for f in within("layout")]
    after_answer, never, outcomes = [], 0, {}
    for began, answered, target, outcome in answers:
        outcomes[outcome] = outcomes.get(outcome, 0) + 1
        exact = next((f[0] for f in layouts if f[0] >= began and f[1:] == target), None)
        if exact is None:
            never += 1
        else:
            after_answer.append((exact - answered) / 1000.0)
    lost = lost_in + lost_out
    print(f"{loss} % loss each way, {recalls} recalls of 1 s at 50 Hz: {lost} datagrams lost "
          f"({lost_in} to the switcher, {lost_out} to the daemon); daemon retransmissions {resent}: "
          f"{resent / max(lost, 1):.2f} per lost datagram, {resent / max(lost_in, 1):.2f} per datagram lost to "
          f"the switcher; links lost {sessions}")
    print("  answers: " + ", ".join(f"{n} {k}" for k, n in outcomes.items()))
    if after_answer:
        late = sum(1 for t in after_answer if t > 0)
        print(f"  from the answer to the exact layout on the simulator: p50 {pct(after_answer, 50):.1f} ms, "
              f"min {min(after_answer):.1f} ms, max {max(after_answer):.1f} ms; "
              f"exact only after the answer: {late}; never exact: {never}")


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    for loss in (5, 20):
        measure(sys.argv[1], loss, option("--recalls", 20), option("--seed", 1))
    return 0


if __name__ == "__main__":
    sys.exit(main())
