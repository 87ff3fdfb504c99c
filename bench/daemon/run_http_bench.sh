#!/usr/bin/env bash
# Request rates and latencies of the real orvane-daemon under wrk on loopback, each set
# against a bare server of the same stack sending the same bytes, and the time of a bulk
# replace of 10,000 presets. Figures are medians of several runs.
# usage: run_http_bench.sh [orvane-daemon] [runs] [seconds per wrk run] [bare_http_server]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
daemon=${1:-$here/orvane-daemon}
runs=${2:-5}
seconds=${3:-3}
bare=${4:-$(dirname "$daemon")/bare_http_server}
# shellcheck source=daemon_bench_servers.sh
. "$here/daemon_bench_servers.sh"

base="http://127.0.0.1:$port/api/v1"

make_presets() {  # $1 = count: presets as the editor writes them, with motion blocks
  python3 - "$1" >"$work/presets-$1.json" <<'PY'
import json, sys, uuid
n = int(sys.argv[1])
def box(i, x):
    return {"id": i, "enabled": i < 3, "source": i + 1, "x": x, "y": 450 - 300 * i, "size": 400 + i * 50,
            "cropTop": 0, "cropRight": 0, "cropBottom": 0, "cropLeft": 1000 * i}
presets = []
for k in range(n):
    boxes = [box(i, (k * 7 + i * 300) % 3000 - 1500) for i in range(4)]
    motion = {"masterDurationMs": 1000, "boxes": [
        {"entry": b, "live": b, "exit": b, "delayMs": 0, "durationMs": 1000, "easing": "ease-in-out-cubic",
         "sourceTransition": "cut-midpoint", "cutPoint": 0.5, "entryBehavior": "nearest-edge",
         "exitBehavior": "nearest-edge", "entryScaleFromZero": False, "exitScaleToZero": False,
         "cropAspect": {"width": 16, "height": 9, "linked": False}} for b in boxes]}
    presets.append({"schemaVersion": 1, "id": str(uuid.UUID(int=k + 1, version=4)), "name": "Preset %d" % k,
                    "createdAt": "2026-01-01T00:00:00.000Z", "updatedAt": "2026-01-01T00:00:00.000Z",
                    "source": {"mode": "mock", "productIdentifier": "Mock ATEM", "apiVersion": "v1"},
                    "widescreenGridSubdivisions": 8, "superSource": {"id": 0, "boxes": boxes}, "motion": motion})
json.dump({"presets": presets}, sys.stdout, separators=(",", ":"))
PY
}

bulk() {  # $1 = count; prints seconds
  curl -sS -o /dev/null -w '%{time_total}' -X PUT -H 'content-type: application/json' \
       --data-binary "@$work/presets-$1.json" "$base/presets"
}

median() { sort -g | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }

to_ms() {  # wrk latency text (e.g. 812.00us, 1.20ms, 2.01s) to milliseconds
  awk '{v=$1; if (v ~ /us$/) {sub(/us$/,"",v); print v/1000} else if (v ~ /ms$/) {sub(/ms$/,"",v); print v} else if (v ~ /s$/) {sub(/s$/,"",v); print v*1000} else print v}'
}

measure() {  # $1 = label, $2 = path, $3 = base address (the daemon's by default)
  local rps=() p50=() p99=()
  for _ in $(seq "$runs"); do
    wrk -t1 -c8 -d"${seconds}s" --latency "${3:-$base}$2" >"$work/wrk" 2>&1
    rps+=("$(awk '/Requests\/sec/ {print $2}' "$work/wrk")")
    p50+=("$(awk '$1 == "50%" {print $2}' "$work/wrk" | to_ms)")
    p99+=("$(awk '$1 == "99%" {print $2}' "$work/wrk" | to_ms)")
    grep -q 'Non-2xx' "$work/wrk" && { echo "non-2xx answers in $1" >&2; cat "$work/wrk" >&2; exit 1; }
  done
  last_rps=$(printf '%s\n' "${rps[@]}" | median)
  printf '%-34s %12s %10s %10s\n' "$1" \
    "$last_rps" "$(printf '%s\n' "${p50[@]}" | median)" "$(printf '%s\n' "${p99[@]}" | median)"
}

# The same request against the bare server, given the daemon's own answer as its body,
# and the daemon's rate as a share of the bare server's.
side_by_side() {  # $1 = label, $2 = path
  measure "$1" "$2"
  local ours=$last_rps
  curl -sS "$base$2" >"$work/body"
  if [ -n "$bare_pid" ]; then kill "$bare_pid"; wait "$bare_pid" 2>/dev/null || true; fi
  "$bare" "/api/v1$2=$work/body" >"$work/bare-out" &
  bare_pid=$!
  for _ in $(seq 100); do [ -s "$work/bare-out" ] && break; sleep 0.05; done
  measure "  bare server, same bytes" "$2" "http://127.0.0.1:$(head -n1 "$work/bare-out")/api/v1"
  awk -v a="$ours" -v b="$last_rps" -v n="$(stat -c %s "$work/body")" \
    'BEGIN {printf "  ratio daemon/bare: %.2f (%d bytes)\n", a / b, n}'
}

make_presets 1000
make_presets 10000
echo "body of 10,000 presets: $(stat -c %s "$work/presets-10000.json") bytes; $runs runs each, wrk -t1 -c8 -d${seconds}s"
printf '%-34s %12s %10s %10s\n' "request" "requests/s" "p50 ms" "p99 ms"
bulk 1000 >/dev/null
measure "GET /status, 1,000 presets" /status
measure "GET /presets, 1,000 presets" /presets
times=()
for _ in $(seq "$runs"); do times+=("$(bulk 10000)"); done
side_by_side "GET /status, 10,000 presets" /status
side_by_side "GET /presets, 10,000 presets" /presets
echo "bulk replace of 10,000 presets: median $(printf '%s\n' "${times[@]}" | median) s (runs: ${times[*]})"
