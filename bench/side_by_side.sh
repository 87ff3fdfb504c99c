#!/usr/bin/env bash
# Every figure that is set against a minimal program of the same stack, in one run:
# start-up and idle memory against a bare window, the daemon's request rates against a
# bare server sending the same bytes, and the bulk replace of 10,000 presets.
# usage: bench/side_by_side.sh [BUILD_DIR] [RUNS]   (default build/dev, 5)
# Build first: cmake --preset dev && cmake --build build/dev
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build/dev}" && pwd)
runs=${2:-5}
echo "== start-up and idle memory"
python3 "$here/startup/measure.py" "$build" "$runs"
echo
echo "== daemon requests"
"$here/daemon/run_http_bench.sh" "$build/bin/orvane-daemon" "$runs" 3 "$build/bin/bare_http_server"
