# Sourced by the daemon's wrk benches (beside them in the source tree and in the build's bin):
# a work folder, the daemon started on a free port in it, and both removed on exit with the
# bare server when one was started (bare_pid).
command -v wrk >/dev/null || { echo "wrk is needed (scripts/setup installs it)" >&2; exit 1; }

work=$(mktemp -d)
pid=""
bare_pid=""
cleanup() {
  for p in $pid $bare_pid; do kill "$p" 2>/dev/null && wait "$p" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT

ORVANE_DATA_DIR="$work/presets" ORVANE_SETTINGS_PATH="$work/settings.json" "$daemon" --port 0 >"$work/out" 2>"$work/err" &
pid=$!
for _ in $(seq 100); do [ -s "$work/out" ] && break; sleep 0.05; done
port=$(head -n1 "$work/out")
