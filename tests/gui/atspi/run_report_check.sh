#!/usr/bin/env bash
# The window's Run Report checked through AT-SPI: run_report_check.sh POLLINET POLLINET_RUN
# Starts its own X server, session bus, accessibility bus and loopback server; the window runs
# from a folder of its own, so its settings and list are kept there.
set -euo pipefail
if [ -z "${POLLINET_ATSPI_INNER:-}" ]; then
  export POLLINET_ATSPI_INNER=1
  exec xvfb-run -a -s '-screen 0 1280x900x24' dbus-run-session -- bash "$0" "$@"
fi
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
pids=()
cleanup() { kill "${pids[@]}" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
cp "$1" "$(dirname "$1")/license.txt" "$work/"
port=$(/usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
refused_port=$(/usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
/usr/bin/python3 - "$port" <<'PY' &
import http.server, sys, time
class Pages(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        path = self.path.split('?')[0]
        if path == '/slow':
            time.sleep(0.3)
        code = {'/missing': 404, '/error': 500}.get(path, 200)
        body = b'<p>hello</p>'
        self.send_response(code)
        self.send_header('Content-Type', 'text/html')
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    def log_message(self, *args):
        pass
http.server.ThreadingHTTPServer(('127.0.0.1', int(sys.argv[1])), Pages).serve_forever()
PY
pids+=($!)
base="http://127.0.0.1:$port"
refused="http://127.0.0.1:$refused_port/"
printf '\xef\xbb\xbf[Settings]\r\nRememberURLList=ON\r\nShowErrors=OFF\r\nDelay=0\r\n' >"$work/settings.ini"
: >"$work/urllist.csv"
printf '\xef\xbb\xbf' >>"$work/urllist.csv"
for url in "$base/a" "$base/slow" "$base/missing" "$base/error" "$refused"; do
  printf '%s,,,,,,,,,,,,,,,,,,,,,\r\n' "$url" >>"$work/urllist.csv"
done
cp "$work/urllist.csv" "$work/list.csv"
for _ in $(seq 50); do /usr/bin/python3 -c "import urllib.request; urllib.request.urlopen('$base/a')" 2>/dev/null && break; sleep 0.1; done
/usr/libexec/at-spi-bus-launcher --launch-immediately &
pids+=($!)
sleep 1
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 "$work/pollinet" >/dev/null 2>&1 &
pids+=($!)
timeout 120 /usr/bin/python3 "$here/run_report_check.py" "$work/pollinet" "$2" "$work/list.csv" \
  "$work/settings.ini" "$work/summary.json" "$base" "$refused"
