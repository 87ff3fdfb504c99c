#!/usr/bin/env bash
# Instructions executed from the start of the process to its first frame, for orvane and for
# the bare window of bench/baseline, each counted once under callgrind in a virtual screen
# with a fresh HOME. The count is steady from run to run, unlike the wall-clock figures of
# measure.py, so it shows what a change to start-up costs or saves.
#
# Counting stops where the program prints its first-frame line: orvane's reporting function,
# the bare window's puts. The rest of the run is not counted.
#
# usage: bench/startup/first_frame_instructions.sh [BUILD_DIR]   (default build/dev)
set -euo pipefail

build=$(cd "${1:-build/dev}" && pwd)
work=$(mktemp -d /tmp/orvane-instructions.XXXX)
trap 'rm -rf "$work"' EXIT

# count NAME PROGRAM MARKER FUNCTION: prints NAME and the instructions before FUNCTION's first call.
count() {
  local name=$1 program=$2 marker=$3 function=$4 dir=$work/$1
  mkdir -p "$dir/home"
  HOME=$dir/home ORVANE_REPORT_STARTUP=1 xvfb-run -a -s "-screen 0 1600x1000x24" \
    valgrind --tool=callgrind --dump-before="$function" --callgrind-out-file="$dir/out.%p" \
    "$program" > "$dir/stdout" 2> "$dir/stderr" &
  local runner=$! grind=""
  for _ in $(seq 1 240); do
    grep -q "^$marker" "$dir/stdout" 2> /dev/null && break
    kill -0 "$runner" 2> /dev/null || break
    sleep 0.5
  done
  # Stop the program (the valgrind process whose output goes to this folder), then anything
  # it started with this HOME.
  for pid in $(pgrep -f -- "--callgrind-out-file=$dir/out" || true); do
    [ "$(cat "/proc/$pid/comm" 2> /dev/null)" != xvfb-run ] && grind=$pid
  done
  [ -n "$grind" ] && kill "$grind" 2> /dev/null || true
  wait "$runner" 2> /dev/null || true
  for pid in $(pgrep -x orvane-daemon || true); do
    tr '\0' '\n' < "/proc/$pid/environ" 2> /dev/null | grep -q "^HOME=$dir/home$" && kill "$pid" 2> /dev/null || true
  done
  local dump
  dump=$(ls "$dir"/out.*.1 2> /dev/null | head -n 1 || true)
  if [ -z "$dump" ]; then
    echo "$name: no first frame counted" >&2
    tail -n 5 "$dir/stderr" >&2
    return 1
  fi
  printf '%-14s %'"'"'15d instructions to the first frame\n' "$name" "$(grep -m1 '^summary:' "$dump" | cut -d' ' -f2)"
}

count orvane "$build/bin/orvane" first-paint-ms '*millisecondsSinceProcessStart*'
count bare_window "$build/bin/bare_window" first-paint puts
