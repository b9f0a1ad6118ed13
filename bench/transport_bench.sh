#!/usr/bin/env bash
# Fresh-connection GETs per second of whole runs of pollinet-run (engine and transport), once per
# back end, against nginx on loopback, next to curl --parallel and xargs -P curl over the same
# URLs, and the ratio of ours to each.
# nginx's count of accepted connections shows that every request opened its own: without
# "Connection: close" both curl forms would quietly reuse connections.
# Each back end also once with --jsonl and --state, and the ratio to the run without them.
# Then the peak memory of one 200 MB response through each back end, and of two responses that
# only a size limit stops: a 2 MB gzip body that decodes to 2 GB, and a body without end.
#
#   bash bench/transport_bench.sh        (REQUESTS=5000 TASKS=64 BIG_MB=200 by default)
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/nginx_fixture.sh

REQUESTS=${REQUESTS:-5000}
TASKS=${TASKS:-64}
BIG_MB=${BIG_MB:-200}
BUILD=${BUILD_DIR:-build-bench}

cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPOLLINET_BENCH=ON >/dev/null
cmake --build "$BUILD" --target pollinet-run -j 2 >/dev/null
runner="$BUILD/bin/pollinet-run"

work=$(mktemp -d)
trap 'nginx_stop; rm -rf "$work"' EXIT
nginx_start "$work"
port=$NGINX_PORT
nginx_page
{ yes "a line of the big body" || true; } | head -c "$((BIG_MB * 1024 * 1024))" >"$work/www/big.txt"
head -c "$((2048 * 1024 * 1024))" /dev/zero | gzip -9 >"$work/www/bomb.txt"
truncate -s 64G "$work/www/endless.txt" # sparse: served as zeros, never stored

for i in $(seq "$REQUESTS"); do echo "http://127.0.0.1:$port/page.html?n=$i"; done >"$work/urls.txt"
sed 's/.*/url = "&"/' "$work/urls.txt" >"$work/curl.cfg"
cp "$work/urls.txt" "$work/list.csv" # one URL per line is a list of items without parameters
: >"$work/settings.ini"
# pollinet ARGS...: a whole run over a list, results dropped.
pollinet() {
  "$runner" --settings "$work/settings.ini" --separator , --action none --show-errors off "$@" 2>/dev/null
}

# pollinet_recorded ARGS...: the same run keeping JSON lines and a state journal, both fresh.
pollinet_recorded() {
  rm -f "$work/out.jsonl" "$work/run.state"
  pollinet --jsonl "$work/out.jsonl" --state "$work/run.state" "$@"
}

declare -A rate
# run NAME COMMAND...: times the command and checks that it opened one connection per request.
run() {
  local name=$1
  shift
  local before after start end
  before=$(nginx_accepted)
  start=$(date +%s.%N)
  "$@" >/dev/null
  end=$(date +%s.%N)
  after=$(nginx_accepted)
  local connections=$((after - before - 1)) # the status request after the run is one of them
  rate[$name]=$(awk -v n="$REQUESTS" -v s="$start" -v e="$end" 'BEGIN { printf "%.0f", n / (e - s) }')
  printf '%-28s %7s requests/s  %5d connections for %d requests\n' "$name" "${rate[$name]}" \
    "$connections" "$REQUESTS"
}

echo "nginx on 127.0.0.1:$port, 2 KB page, $REQUESTS GETs, $TASKS at a time, $(nproc) CPUs"
run "pollinet OpenSSL v1" pollinet --openssl 1 --threads "$TASKS" "$work/list.csv"
run "pollinet OpenSSL v3" pollinet --openssl 3 --threads "$TASKS" "$work/list.csv"
run "pollinet 1 --jsonl --state" pollinet_recorded --openssl 1 --threads "$TASKS" "$work/list.csv"
run "pollinet 3 --jsonl --state" pollinet_recorded --openssl 3 --threads "$TASKS" "$work/list.csv"
run "curl --parallel" curl --parallel --parallel-immediate --parallel-max "$TASKS" --no-progress-meter \
  -H "Connection: close" -K "$work/curl.cfg"
run "xargs -P curl" xargs -P "$TASKS" -n 50 curl -s -H "Connection: close" <"$work/urls.txt"

echo
for ours in "pollinet OpenSSL v1" "pollinet OpenSSL v3"; do
  for peer in "curl --parallel" "xargs -P curl"; do
    awk -v a="${rate[$ours]}" -v b="${rate[$peer]}" -v o="$ours" -v p="$peer" \
      'BEGIN { printf "%-22s / %-16s %.2fx\n", o, p, a / b }'
  done
done

echo
for backend in 1 3; do
  awk -v a="${rate[pollinet $backend --jsonl --state]}" -v b="${rate[pollinet OpenSSL v$backend]}" \
    -v g="$backend" 'BEGIN { printf "OpenSSL v%s with --jsonl --state / without: %.2fx\n", g, a / b }'
done

# peak URL NAME: one run over one URL per back end, with the peak resident memory of each.
peak() {
  echo "$1" >"$work/one.csv"
  for backend in 1 3; do
    printf '%-40s OpenSSL v%s: ' "$2" "$backend"
    python3 - "$runner" --settings "$work/settings.ini" --separator , --action none \
      --openssl "$backend" "$work/one.csv" <<'PY'
import resource, subprocess, sys
status = subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode
peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss / 1024
print(f"{peak:.0f} MiB peak, exit status {status}")
PY
  done
}

echo
echo "peak resident memory of a run over one response (MaxResponseMB at its default, 256):"
peak "http://127.0.0.1:$port/big.txt" "$BIG_MB MB, lines ending in LF"
peak "http://127.0.0.1:$port/bomb.txt" "$(($(stat -c %s "$work/www/bomb.txt") / 1024)) KB of gzip, 2 GB decoded"
peak "http://127.0.0.1:$port/endless.txt" "a body without end (64 GB)"
