#!/usr/bin/env bash
# The window's run with the Run Report open against pollinet-run over the same list: 20,000 GETs
# from nginx on loopback, 64 at a time, once answered 200 and once every item failing (404),
# interleaved over three rounds; the medians and the window's ratio to the runner for each.
# The window's rate is its own, from START to idle without the start pause; the runner's is its
# whole process.
#
#   bash bench/window_report_bench.sh      (ITEMS=20000 TASKS=64 ROUNDS=3 BUILD_DIR=build-bench;
#                                           needs a display or QT_QPA_PLATFORM=offscreen)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD_DIR:-build-bench}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPOLLINET_BENCH=ON >/dev/null
cmake --build "$BUILD" --target pollinet-run bench_window_run -j "$(nproc)" >/dev/null
source bench/nginx_fixture.sh

ITEMS=${ITEMS:-20000}
TASKS=${TASKS:-64}
ROUNDS=${ROUNDS:-3}
work=$(mktemp -d)
trap 'nginx_stop; rm -rf "$work"' EXIT
nginx_start "$work"
nginx_page
for i in $(seq "$ITEMS"); do echo "http://127.0.0.1:$NGINX_PORT/page.html?n=$i"; done >"$work/answered.csv"
for i in $(seq "$ITEMS"); do echo "http://127.0.0.1:$NGINX_PORT/missing.html?n=$i"; done >"$work/failing.csv"
: >"$work/settings.ini"

declare -A rates
runner_rate() {
  local start end
  start=$(date +%s.%N)
  "$BUILD/bin/pollinet-run" --settings "$work/settings.ini" --separator , --action none \
    --show-errors off --threads "$TASKS" --quiet "$work/$1.csv" >"$work/statuses" 2>/dev/null || true
  end=$(date +%s.%N)
  [ "$(wc -l <"$work/statuses")" -eq "$ITEMS" ] || { echo "the runner did not end every item" >&2; exit 1; }
  awk -v n="$ITEMS" -v s="$start" -v e="$end" 'BEGIN { printf "%.0f", n / (e - s) }'
}
window_rate() {
  QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$BUILD/bench/bench_window_run" "$work/$1.csv" \
    "$TASKS" 1 report 2>/dev/null | awk '{ print $1 }'
}
median() { tr ' ' '\n' <<<"${rates[$1]}" | grep . | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "nginx on 127.0.0.1:$NGINX_PORT, 2 KB page, $ITEMS GETs, $TASKS at a time, $(nproc) CPUs, $ROUNDS rounds; head $(git rev-parse --short=12 HEAD)$(git diff --quiet HEAD -- src || echo ' + work tree changes')"
for round in $(seq "$ROUNDS"); do
  for list in answered failing; do
    if [ $((round % 2)) -eq 1 ]; then
      rates["runner $list"]+=" $(runner_rate "$list")"
      rates["window $list"]+=" $(window_rate "$list")"
    else
      rates["window $list"]+=" $(window_rate "$list")"
      rates["runner $list"]+=" $(runner_rate "$list")"
    fi
  done
done

echo
printf '%-34s %8s   %s\n' "" "median" "requests/s of each round"
for list in answered failing; do
  printf '%-34s %8s  %s\n' "pollinet-run, $list" "$(median "runner $list")" "${rates["runner $list"]}"
  printf '%-34s %8s  %s\n' "window with the report, $list" "$(median "window $list")" "${rates["window $list"]}"
done
echo
for list in answered failing; do
  awk -v a="$(median "window $list")" -v b="$(median "runner $list")" -v l="window with the report / pollinet-run, $list" \
    'BEGIN { printf "%-50s %.2fx\n", l, a / b }'
done
