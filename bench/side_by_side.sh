#!/usr/bin/env bash
# pollinet-run of a base commit and of the work tree, side by side in one run: fresh-connection
# GETs of a 2 KB page from nginx on loopback, on both back ends, interleaved round by round, with
# curl --parallel beside them, the window's run of the same list (bench_window_run) and wrk's
# fresh-connection ceiling; then the medians and their ratios. Last, both runners over a
# 1,000,000-row list file with --shard 0/1000000, from process start to exit, with their peak
# memory.
# The base is built once in a folder of its own (build-side-by-side/<commit>/) and kept.
#
#   bash bench/side_by_side.sh [BASE]    (BASE: any commit, HEAD~1 by default;
#                                         REQUESTS=5000 TASKS=64 ROUNDS=5 LIST_ROWS=1000000)
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/nginx_fixture.sh

REQUESTS=${REQUESTS:-5000}
TASKS=${TASKS:-64}
ROUNDS=${ROUNDS:-5}
LIST_ROWS=${LIST_ROWS:-1000000}
BUILD=${BUILD_DIR:-build-bench}
base=$(git rev-parse --verify "${1:-HEAD~1}^{commit}")
cache=build-side-by-side/$base

# The base's runner where its commit builds it: build/bin/, or build/src/cli/ in commits from
# before the two programs shared a folder.
built_base_runner() {
  for candidate in "$cache/build/bin/pollinet-run" "$cache/build/src/cli/pollinet-run"; do
    if [ -x "$candidate" ]; then
      echo "$candidate"
      return
    fi
  done
}
base_runner=$(built_base_runner)
if [ -z "$base_runner" ]; then
  echo "building pollinet-run at ${base:0:12} in $cache ..." >&2
  rm -rf "$cache"
  mkdir -p "$cache/src"
  git archive "$base" | tar -x -C "$cache/src"
  cmake -S "$cache/src" -B "$cache/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DPOLLINET_TESTS=OFF >/dev/null
  cmake --build "$cache/build" --target pollinet-run -j "$(nproc)" >/dev/null
  base_runner=$(built_base_runner)
  [ -n "$base_runner" ] || { echo "no pollinet-run built at ${base:0:12}" >&2; exit 1; }
fi
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPOLLINET_BENCH=ON >/dev/null
cmake --build "$BUILD" --target pollinet-run bench_window_run -j "$(nproc)" >/dev/null
head_runner="$BUILD/bin/pollinet-run"
window_run="$BUILD/bench/bench_window_run"

work=$(mktemp -d)
trap 'nginx_stop; rm -rf "$work"' EXIT
nginx_fresh_list "$work" "$REQUESTS"
: >"$work/settings.ini"

# runner BINARY BACKEND: a whole run over the list, results dropped.
runner() {
  "$1" --settings "$work/settings.ini" --separator , --action none --show-errors off \
    --openssl "$2" --threads "$TASKS" "$work/list.csv" >/dev/null 2>"$work/runner.err"
}
curl_parallel() {
  curl --parallel --parallel-immediate --parallel-max "$TASKS" --no-progress-meter -H "Connection: close" \
    -K "$work/curl.cfg" >/dev/null
}
# The window's own rate of its run, START to idle (the program's start-up and the run's start
# pause left out); measure takes it instead of the process's wall time.
window() {
  QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$window_run" "$work/list.csv" "$TASKS" \
    2>/dev/null | awk '{ print $1 }' >"$work/rate"
}

declare -A rates
names=()
# measure NAME COMMAND...: requests per second of one whole run (or the rate the command leaves in
# $work/rate); every request on its own connection, every one answered.
measure() {
  local name=$1
  shift
  local before after start end rate
  # A server on a port of its own for each run: inside a network namespace that keeps closed
  # ports as a real network does, a runner closing first would otherwise find no free port.
  nginx_fresh_list "$work" "$REQUESTS"
  rm -f "$work/rate"
  before=$(nginx_accepted)
  start=$(date +%s.%N)
  if ! "$@"; then
    echo "$name failed:" >&2
    cat "$work/runner.err" >&2 2>/dev/null || true
    exit 1
  fi
  end=$(date +%s.%N)
  after=$(nginx_accepted)
  if [ $((after - before - 1)) -ne "$REQUESTS" ]; then
    echo "$name: $((after - before - 1)) connections for $REQUESTS requests" >&2
    exit 1
  fi
  rate=$(awk -v n="$REQUESTS" -v s="$start" -v e="$end" 'BEGIN { printf "%.0f", n / (e - s) }')
  [ -s "$work/rate" ] && rate=$(cat "$work/rate")
  [ -n "${rates[$name]:-}" ] || names+=("$name")
  rates[$name]+=" $rate"
}
median() { tr ' ' '\n' <<<"${rates[$1]}" | grep . | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "nginx on loopback (a server and port of its own for each run), 2 KB page, $REQUESTS GETs, $TASKS at a time, $(nproc) CPUs, $ROUNDS rounds"
echo "base ${base:0:12} $(git log -1 --format=%s "$base" | cut -c1-60)"
echo "head $(git rev-parse --short=12 HEAD)$(git diff --quiet HEAD -- src || echo ' + work tree changes')"
# Each round runs every contender once, starting one further along than the round before: fresh
# connections leave the kernel more closed ones to step over, so no contender may always come
# after the same one.
contenders=("base 1" "head 1" "base 3" "head 3" "curl" "window")
for round in $(seq "$ROUNDS"); do
  for i in "${!contenders[@]}"; do
    contender=${contenders[$(((i + round - 1) % ${#contenders[@]}))]}
    case $contender in
      "base "*) measure "base, OpenSSL v${contender#base }" runner "$base_runner" "${contender#base }" ;;
      "head "*) measure "head, OpenSSL v${contender#head }" runner "$head_runner" "${contender#head }" ;;
      curl) measure "curl --parallel" curl_parallel ;;
      window) measure "window, head" window ;;
    esac
  done
  echo "round $round done" >&2
done
# The server's own ceiling, last: it leaves more closed connections behind than all the rest.
ceiling=""
if command -v wrk >/dev/null; then
  nginx_fresh_list "$work" "$REQUESTS"
  ceiling=$(wrk -t "$(nproc)" -c "$TASKS" -d 3s -H "Connection: close" \
    "http://127.0.0.1:$NGINX_PORT/page.html" | awk '/Requests\/sec/ { printf "%.0f", $2 }')
fi

echo
printf '%-22s %8s   %s\n' "" "median" "requests/s of each round"
for name in "${names[@]}"; do
  printf '%-22s %8s  %s\n' "$name" "$(median "$name")" "${rates[$name]}"
done
[ -z "$ceiling" ] || printf '%-22s %8s   %s\n' "wrk, fresh connections" "$ceiling" \
  "(the server's ceiling)"
echo
ratio() {
  awk -v a="$(median "$1")" -v b="$(median "$2")" -v l="$1 / $2" 'BEGIN { printf "%-46s %.2fx\n", l, a / b }'
}
for backend in 1 3; do
  ratio "head, OpenSSL v$backend" "base, OpenSSL v$backend"
  ratio "head, OpenSSL v$backend" "curl --parallel"
done
ratio "window, head" "head, OpenSSL v1"

# One shard of a large list: the list is read whole, one item requested.
python3 - "$work/large.csv" "$LIST_ROWS" "$NGINX_PORT" <<'PY'
import sys
path, rows, port = sys.argv[1], int(sys.argv[2]), sys.argv[3]
with open(path, "w", newline="") as out:
    out.write("\ufeff")
    for i in range(rows):
        out.write(f"http://127.0.0.1:{port}/page.html?n={i},q,apple,lang,en" + "," * 17 + "\r\n")
PY
list_mb=$(awk -v b="$(stat -c %s "$work/large.csv")" 'BEGIN { printf "%.1f", b / 1048576 }')
echo
echo "--shard 0/$LIST_ROWS over a $LIST_ROWS-row list of $list_mb MB, process start to exit:"
declare -A shard_runs
for round in $(seq "$ROUNDS"); do
  for side in base head; do
    binary=$base_runner
    [ $side = head ] && binary=$head_runner
    shard_runs[$side]+=" $(/usr/bin/time -f '%e %M' "$binary" --settings "$work/settings.ini" \
      --separator , --action none --show-errors off --shard "0/$LIST_ROWS" "$work/large.csv" \
      2>&1 >/dev/null | tail -n 1 | tr ' ' ':')"
  done
done
for side in base head; do
  tr ' ' '\n' <<<"${shard_runs[$side]}" | grep . | sort -n | awk -F: -v side="$side" -v mb="$list_mb" '
    { s[NR] = $1; m[NR] = $2 }
    END { i = int((NR + 1) / 2); printf "%-6s %5.2f s  %6.0f MB/s  peak %4.0f MB (%.1fx the file)\n", side, s[i], mb / s[i], m[i] / 1024, m[i] / 1024 / mb }'
done
