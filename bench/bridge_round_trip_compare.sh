#!/usr/bin/env bash
# /tool/run round trips (read_file of a small file, over one kept connection) against our
# Local Bridge, `orva bridge serve`, beside the same requests to a plain HTTP echo server on
# the same machine, each server a process of its own. Five repetitions of each; min and median
# per request, and their ratio.
#
# Usage: bench/bridge_round_trip_compare.sh [build-dir]   (default: build)
# BRIDGE_BENCH_DIR picks the folder for the configuration and the audit log (default: the
# temporary folder; each request's audit row is one commit on the disk under it).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
orva="$build/bin/orva"
bench="$build/bin/bridge_round_trip_bench"
for program in "$orva" "$bench"; do
    [[ -x $program ]] || { echo "bridge_round_trip_compare: build $program first" >&2; exit 1; }
done

work=$(mktemp -d "${BRIDGE_BENCH_DIR:-${TMPDIR:-/tmp}}/bridge-bench-XXXXXX")
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# The configuration folder that both the service and its audit log use, and a policy that
# lets read_file through.
export XDG_CONFIG_HOME="$work/xdg" HOME="$work"
config="$XDG_CONFIG_HOME/ORVA"
mkdir -p "$config"
cat >"$config/execution_policy.json" <<'POLICY'
{"mode": "developer", "permissions": {"read_files": true}}
POLICY
printf 'int main() { return 0; }\n' >"$work/main.cpp"

port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
"$orva" --config-dir "$config" bridge serve --port "$port" 2>"$work/bridge.log" &
pids+=($!)
"$bench" --echo-server "$work/echo.port" &
pids+=($!)
for _ in $(seq 100); do
    [[ -s $config/local_bridge_token.json && -s $work/echo.port ]] && break
    sleep 0.05
done
token=$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["local_bridge_token"])' \
    "$config/local_bridge_token.json")

csv=$(BRIDGE_URL="http://127.0.0.1:$port" BRIDGE_TOKEN="$token" \
    ECHO_URL="http://127.0.0.1:$(cat "$work/echo.port")" READ_FILE="$work/main.cpp" \
    "$bench" --benchmark_repetitions=5 --benchmark_format=csv 2>/dev/null)

# Min and median of the five repetitions' real time per request, in microseconds.
stats() {
    awk -F, -v pattern="^\"BM_$1(/min_time:[0-9.]+)?\"$" '$1 ~ pattern { print $3 }' <<<"$csv" |
        sort -n |
        awk '{ v[NR] = $1 } END { printf "%.1f %.1f", v[1], v[int((NR + 1) / 2)] }'
}
read -r bridge_min bridge_median <<<"$(stats BridgeToolRun)"
read -r echo_min echo_median <<<"$(stats EchoServer)"
printf '%-48s %9s %9s\n' "per request (microseconds, real time)" "min" "median"
printf '%-48s %9s %9s\n' "orva bridge serve, /tool/run read_file" "$bridge_min" "$bridge_median"
printf '%-48s %9s %9s\n' "plain HTTP echo server, same body" "$echo_min" "$echo_median"
awk -v a="$bridge_median" -v b="$echo_median" \
    'BEGIN { printf "ratio of the medians: %.1fx\n", a / b }'
