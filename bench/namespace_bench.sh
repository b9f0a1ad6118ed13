#!/usr/bin/env bash
# 100,000 GETs of a 2 KB page to one nginx, 64 at a time, inside a network namespace whose kernel
# keeps the ports of closed connections as it does for every address but loopback's
# (tcp_tw_reuse=0): pollinet-run with fresh connections and with "Reuse Connections" on, the
# window's run with reuse on, next to wget2 and curl --parallel each way, interleaved round by
# round (each run against a server on a port of its own), after wrk both ways as the server's
# ceiling. For each: the median rate, how many connections nginx accepted, and whether every
# request was answered.
# Needs root for the namespace (unshare -n); elsewhere it says so and exits 0.
#
#   bash bench/namespace_bench.sh       (ITEMS=100000 TASKS=64 ROUNDS=3 BUILD_DIR=build-bench)
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "$(id -u)" -ne 0 ]; then
  echo "namespace_bench.sh needs root for its network namespace (unshare -n): skipped" >&2
  exit 0
fi
if [ -z "${POLLINET_IN_NAMESPACE:-}" ]; then
  BUILD=${BUILD_DIR:-build-bench}
  cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPOLLINET_BENCH=ON >/dev/null
  cmake --build "$BUILD" --target pollinet-run bench_window_run -j "$(nproc)" >/dev/null
  exec env POLLINET_IN_NAMESPACE=1 BUILD_DIR="$BUILD" unshare -n bash "$0" "$@"
fi

ip link set lo up
sysctl -qw net.ipv4.tcp_tw_reuse=0
source bench/nginx_fixture.sh

ITEMS=${ITEMS:-100000}
TASKS=${TASKS:-64}
ROUNDS=${ROUNDS:-3}
runner="$BUILD_DIR/bin/pollinet-run"
window_run="$BUILD_DIR/bench/bench_window_run"
for tool in wget2 curl wrk; do
  command -v "$tool" >/dev/null || { echo "namespace_bench.sh needs $tool" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'nginx_stop; rm -rf "$work"' EXIT
# Each run gets a server on a port of its own (wget2 ran at a twentieth of its rate in the round
# after another tool's kept run to the same port).
nginx_fresh_list "$work" "$ITEMS"
: >"$work/settings.ini"

# Each contender: a whole run over the list; true only when every request was answered.
pollinet() {
  "$runner" --settings "$work/settings.ini" --separator , --action none --show-errors off \
    --threads "$TASKS" --reuse-connections "$1" "$work/list.csv" >"$work/statuses" 2>"$work/err" \
    && [ "$(grep -c '^OK' "$work/statuses")" -eq "$ITEMS" ]
}
window() {
  QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$window_run" "$work/list.csv" "$TASKS" 1 reuse \
    2>"$work/err" | awk '{ print $1 }' >"$work/rate" && [ -s "$work/rate" ]
}
wget2_run() {
  (cd "$work" && wget2 -q --max-threads "$TASKS" "$@" -i list.csv -O /dev/null 2>"$work/err")
}
curl_run() {
  curl --parallel --parallel-immediate --parallel-max "$TASKS" --no-progress-meter --fail \
    "$@" -K "$work/curl.cfg" >/dev/null 2>"$work/err"
}

declare -A rates connections
names=()
# measure NAME COMMAND...: requests per second of one whole run (or the rate it left in
# $work/rate), and the connections nginx accepted for it.
measure() {
  local name=$1
  shift
  local before after start end rate
  nginx_fresh_list "$work" "$ITEMS"
  rm -f "$work/rate"
  before=$(nginx_accepted)
  start=$(date +%s.%N)
  if ! "$@"; then
    echo "$name: not every request was answered:" >&2
    tail -n 5 "$work/err" >&2 || true
    exit 1
  fi
  end=$(date +%s.%N)
  after=$(nginx_accepted)
  rate=$(awk -v n="$ITEMS" -v s="$start" -v e="$end" 'BEGIN { printf "%.0f", n / (e - s) }')
  [ -s "$work/rate" ] && rate=$(cat "$work/rate")
  [ -n "${rates[$name]:-}" ] || names+=("$name")
  rates[$name]+=" $rate"
  connections[$name]=$((after - before - 1)) # the status request is one of them
}
median() { tr ' ' '\n' <<<"${rates[$1]}" | grep . | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "nginx on loopback (a server and port of its own for each run) in a network namespace (tcp_tw_reuse=0), 2 KB page,"
echo "$ITEMS GETs, $TASKS at a time, $(nproc) CPUs, $ROUNDS rounds; head $(git rev-parse --short=12 HEAD)$(git diff --quiet HEAD -- src || echo ' + work tree changes')"
# The server's ceiling first, while the namespace holds no closed connection yet.
wrk_rate() {
  wrk -t 8 -c "$TASKS" -d 3s "$@" "http://127.0.0.1:$NGINX_PORT/page.html" \
    | awk '/Requests\/sec/ { printf "%.0f", $2 }'
}
wrk_fresh=$(wrk_rate -H "Connection: close")
wrk_kept=$(wrk_rate)
contenders=("pollinet fresh" "wget2 fresh" "curl fresh" "pollinet kept" "wget2 kept" "curl kept" "window kept")
for round in $(seq "$ROUNDS"); do
  for i in "${!contenders[@]}"; do
    contender=${contenders[$(((i + round - 1) % ${#contenders[@]}))]}
    case $contender in
      "pollinet fresh") measure "pollinet-run, fresh" pollinet off ;;
      "pollinet kept") measure "pollinet-run, kept" pollinet on ;;
      "window kept") measure "window, kept" window ;;
      "wget2 fresh") measure "wget2, fresh" wget2_run --no-http-keep-alive --header "Connection: close" ;;
      "wget2 kept") measure "wget2, kept" wget2_run ;;
      "curl fresh") measure "curl --parallel, fresh" curl_run -H "Connection: close" ;;
      "curl kept") measure "curl --parallel, kept" curl_run ;;
    esac
  done
  echo "round $round done" >&2
done

echo
printf '%-24s %8s %12s   %s\n' "" "median" "connections" "requests/s of each round"
for name in "${names[@]}"; do
  printf '%-24s %8s %12s  %s\n' "$name" "$(median "$name")" "${connections[$name]}" "${rates[$name]}"
done
printf '%-24s %8s %12s   %s\n' "wrk, fresh" "$wrk_fresh" "" "(the server's ceiling)"
printf '%-24s %8s %12s   %s\n' "wrk, kept" "$wrk_kept" "" "(the server's ceiling)"
echo
ratio() {
  awk -v a="$(median "$1")" -v b="$(median "$2")" -v l="$1 / $2" 'BEGIN { printf "%-50s %.2fx\n", l, a / b }'
}
ratio "pollinet-run, fresh" "wget2, fresh"
ratio "pollinet-run, kept" "wget2, kept"
ratio "pollinet-run, fresh" "curl --parallel, fresh"
ratio "pollinet-run, kept" "curl --parallel, kept"
ratio "window, kept" "pollinet-run, kept"
awk -v a="$(median "pollinet-run, fresh")" -v b="$wrk_fresh" 'BEGIN { printf "%-50s %.2fx\n", "pollinet-run, fresh / wrk, fresh", a / b }'
awk -v a="$(median "pollinet-run, kept")" -v b="$wrk_kept" 'BEGIN { printf "%-50s %.2fx\n", "pollinet-run, kept / wrk, kept", a / b }'
