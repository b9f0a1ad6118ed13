#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the benchmarks need, and any others
# named as arguments (scripts/package.sh adds its own). Safe to run again.
set -euo pipefail

packages=(
  # build
  build-essential cmake ninja-build pkg-config git ccache
  # core libraries
  libpcre2-dev libcurl4-openssl-dev libssl-dev zlib1g-dev
  # the runner's JSON lines
  nlohmann-json3-dev
  # window
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-charts-dev libqt6opengl6-dev libqscintilla2-qt6-dev libgl-dev
  # manual pages from the programs' --help
  help2man
  # tests
  libgtest-dev libgmock-dev openssl curl python3 xvfb xauth
  # the Run Report checked through AT-SPI
  dbus at-spi2-core python3-pyatspi
  tinyproxy microsocks dante-server
  libio-socket-socks-perl
  # the installed desktop entry and AppStream data, validated by a test
  desktop-file-utils appstream
  # the runner's shards on several machines (deploy/parallel over ssh, deploy/slurm), run here by
  # tests: GNU parallel over ssh to this machine, a one-node Slurm cluster
  parallel openssh-client openssh-server rsync slurm-wlm munge
  # test and benchmark corpus of real HTML pages
  python3.11-doc
  # benchmarks, fuzzing, sanitizers
  libbenchmark-dev libxml2-dev nginx-light wrk time clang libclang-rt-14-dev
)

packages+=("$@")

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update
  $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
