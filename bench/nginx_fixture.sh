# nginx on a free loopback port, serving files from a folder, for the benchmark scripts.
# Source it, then: nginx_start WORK   (serves WORK/www; sets NGINX_PORT; stopped by nginx_stop)
#                  nginx_accepted     (connections accepted so far)

nginx_start() {
  local work=$1
  NGINX_WORK=$work
  NGINX_PORT=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  mkdir -p "$work/www" "$work/temp"
  chmod 755 "$work" "$work/www" # nginx workers may run as another user
  cat >"$work/nginx.conf" <<CONF
worker_processes auto;
pid $work/nginx.pid;
error_log $work/error.log warn;
events { worker_connections 4096; }
http {
  access_log off;
  client_body_temp_path $work/temp/body;
  proxy_temp_path $work/temp/proxy;
  fastcgi_temp_path $work/temp/fastcgi;
  uwsgi_temp_path $work/temp/uwsgi;
  scgi_temp_path $work/temp/scgi;
  server {
    listen 127.0.0.1:$NGINX_PORT backlog=4096;
    root $work/www;
    location = /status { stub_status; }
    location = /bomb.txt { default_type text/plain; add_header Content-Encoding gzip; }
    # A filter drops Content-Length: the body comes chunked, its end unannounced.
    location = /endless.txt { default_type text/plain; sub_filter x y; sub_filter_types *; }
  }
}
CONF
  nginx -c "$work/nginx.conf" -p "$work"
  for _ in $(seq 50); do
    curl -s -o /dev/null "http://127.0.0.1:$NGINX_PORT/status" && return 0
    sleep 0.1
  done
  echo "nginx did not start on 127.0.0.1:$NGINX_PORT" >&2
  return 1
}

# Waits for the server to be gone, so that one started next in the same folder keeps its pid file.
nginx_stop() {
  [ -n "${NGINX_WORK:-}" ] && [ -f "$NGINX_WORK/nginx.pid" ] || return 0
  local pid
  pid=$(cat "$NGINX_WORK/nginx.pid")
  kill "$pid" 2>/dev/null || return 0
  for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.05
  done
  return 0
}

nginx_accepted() { curl -s "http://127.0.0.1:$NGINX_PORT/status" | awk 'NR == 3 { print $1 }'; }

# nginx_fresh_list WORK COUNT: an nginx on a new port serving the page, with WORK/list.csv of
# COUNT URLs of it and the same as WORK/curl.cfg for curl -K. Each run a server on a port of its
# own: the ports a run closed wait a minute on the server's side (and, where the client closed
# first, on the client's), and a next run to the same port that picks one of them again has its
# first attempt refused, or finds no free port at all.
nginx_fresh_list() {
  local work=$1 count=$2
  nginx_stop
  nginx_start "$work" >/dev/null
  nginx_page
  for i in $(seq "$count"); do echo "http://127.0.0.1:$NGINX_PORT/page.html?n=$i"; done >"$work/list.csv"
  sed 's/.*/url = "&"/' "$work/list.csv" >"$work/curl.cfg"
}

# A 2 KB page of ordinary markup at /page.html.
nginx_page() {
  python3 -c 'import sys; sys.stdout.write(("<p>pollinet bench</p>\n" * 200)[:2048])' >"$NGINX_WORK/www/page.html"
}
