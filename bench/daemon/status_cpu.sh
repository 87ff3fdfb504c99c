#!/usr/bin/env bash
# GET /api/v1/status on the daemon and on the bare server of the same stack sending the same
# bytes: the server's processor time per request (user and system, from /proc) under wrk,
# run after run in turn. On a machine busy with other work this is the steadier figure beside
# the request rates of run_http_bench.sh, which the other work stretches.
# usage: status_cpu.sh [orvane-daemon] [bare_http_server] [runs]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
daemon=${1:-$here/../../build/dev/bin/orvane-daemon}
bare=${2:-$(dirname "$daemon")/bare_http_server}
runs=${3:-5}
# shellcheck source=daemon_bench_servers.sh
. "$here/daemon_bench_servers.sh"

curl -sS "http://127.0.0.1:$port/api/v1/status" >"$work/body"
"$bare" "/api/v1/status=$work/body" >"$work/bare-out" &
bare_pid=$!
for _ in $(seq 100); do [ -s "$work/bare-out" ] && break; sleep 0.05; done
bare_port=$(head -n1 "$work/bare-out")

ticks=$(getconf CLK_TCK)
cpu() { awk '{print $14 + $15}' "/proc/$1/stat"; }
per_request() {  # $1 = pid, $2 = port: microseconds of processor time per request
  local before after count
  before=$(cpu "$1")
  count=$(wrk -t1 -c8 -d3s "http://127.0.0.1:$2/api/v1/status" | awk '/requests in/ {print $1}')
  after=$(cpu "$1")
  awk -v a="$before" -v b="$after" -v n="$count" -v t="$ticks" 'BEGIN {printf "%.1f", (b - a) / t / n * 1e6}'
}
median() { sort -g | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }

ours=() theirs=()
for _ in $(seq "$runs"); do
  ours+=("$(per_request "$pid" "$port")")
  theirs+=("$(per_request "$bare_pid" "$bare_port")")
done
d=$(printf '%s\n' "${ours[@]}" | median)
b=$(printf '%s\n' "${theirs[@]}" | median)
echo "GET /status processor time per request: daemon median $d us (runs ${ours[*]}), bare server median $b us (runs ${theirs[*]})"
awk -v d="$d" -v b="$b" 'BEGIN {printf "  daemon against the bare server (bare time / daemon time): %.2f\n", b / d}'
