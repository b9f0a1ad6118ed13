#!/usr/bin/env bash
# Installs the Debian packages one of our commands needs, and any others named after the set:
#
#     bash scripts/install-deps.sh run|test|bench [PACKAGE...]
#
#   run    building and running the two programs (scripts/run.sh, scripts/package.sh)
#   test   run's, and what the tests need (scripts/test.sh): GoogleTest, the proxies, sshd, GNU
#          parallel, Slurm and munge, the checkers of the desktop entry and AppStream data, the
#          corpus of HTML pages
#   bench  test's, and the benchmarks', fuzz targets' and window pictures' (nginx, wrk, clang, Xvfb)
#
# Safe to run again; uses sudo when not root. No service is left enabled or running: the tests
# start their own servers on loopback ports and stop them, so no package is let start its service
# while it installs, and what a newly installed package enabled is disabled again (only that: a
# service that was there before is left as it was).
set -euo pipefail

run=(
  # build
  build-essential cmake ninja-build pkg-config ccache
  # core libraries
  libpcre2-dev libcurl4-openssl-dev libidn2-dev libssl-dev zlib1g-dev
  # the runner's JSON lines
  nlohmann-json3-dev
  # window
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-charts-dev libqt6opengl6-dev
  libqscintilla2-qt6-dev libgl-dev
  # manual pages from the programs' --help
  help2man
)
test=(
  libgtest-dev libgmock-dev python3
  # real proxies: HTTP, SOCKS 5, SOCKS 4 (and Perl's SOCKS for a 4A one of the tests' own)
  tinyproxy microsocks dante-server libio-socket-socks-perl
  # the Run Report checked through AT-SPI: an X server, a session bus, the accessibility bus
  xvfb xauth dbus at-spi2-core python3-pyatspi
  # the installed desktop entry and AppStream data, validated by a test
  desktop-file-utils appstream
  # the runner's shards on several machines (deploy/parallel over ssh, deploy/slurm), run here by
  # tests: GNU parallel over ssh to this machine, a one-node Slurm cluster
  parallel openssh-client openssh-server rsync slurm-wlm munge
  # test and benchmark corpus of real HTML pages
  python3.11-doc
)
bench=(
  # benchmarks and their peers, fuzzing and sanitizers, the window benchmarks and pictures
  libbenchmark-dev libxml2-dev nginx-light wrk wget2 time curl openssl clang libclang-rt-14-dev
  xvfb xauth git
)

set_name=${1:-}
shift || true
case "$set_name" in
  run) packages=("${run[@]}") ;;
  test) packages=("${run[@]}" "${test[@]}") ;;
  bench) packages=("${run[@]}" "${test[@]}" "${bench[@]}") ;;
  *)
    echo "usage: bash scripts/install-deps.sh run|test|bench [PACKAGE...]" >&2
    exit 2
    ;;
esac
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -gt 0 ] || exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
installed() {
  dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' | awk '$1 == "ii" { print $2 }' | sort
}
before=$(mktemp)
installed >"$before"

# While the packages install, policy-rc.d forbids starting any service (the machine's own
# policy, if it has one, is put back afterwards).
policy=/usr/sbin/policy-rc.d
saved_policy=""
if [ -e "$policy" ]; then
  saved_policy=$($sudo mktemp)
  $sudo cp -p "$policy" "$saved_policy"
fi
restore_policy() {
  if [ -n "$saved_policy" ]; then
    $sudo mv "$saved_policy" "$policy"
  else
    $sudo rm -f "$policy"
  fi
  rm -f "$before"
}
trap restore_policy EXIT
printf '#!/bin/sh\n# scripts/install-deps.sh: no service starts while it installs.\nexit 101\n' |
  $sudo tee "$policy" >/dev/null
$sudo chmod 755 "$policy"

export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update
$sudo apt-get install -y --no-install-recommends "${missing[@]}"

# The services of the packages installed now, every one of them disabled (and stopped, where
# systemd runs).
new_packages=$(installed | comm -13 "$before" -)
units=()
scripts=()
for p in $new_packages; do
  while read -r file; do
    case "$file" in
      */systemd/system/*@.*) ;; # a template, enabled only by instance
      /lib/systemd/system/*.service | /lib/systemd/system/*.socket | /lib/systemd/system/*.timer | \
        /usr/lib/systemd/system/*.service | /usr/lib/systemd/system/*.socket | \
        /usr/lib/systemd/system/*.timer)
        units+=("$(basename "$file")")
        ;;
      /etc/init.d/*) scripts+=("$(basename "$file")") ;;
    esac
  done < <(dpkg-query -L "$p")
done
if [ ${#units[@]} -gt 0 ] && command -v systemctl >/dev/null; then
  if [ -d /run/systemd/system ]; then
    $sudo systemctl disable --now --quiet "${units[@]}"
  else
    $sudo systemctl disable --quiet "${units[@]}"
  fi
fi
# Init scripts of services still started in the multi-user runlevels (systemctl has switched
# those of its units off already); a script of the boot (rcS), such as x11-common's, is no service.
for script in "${scripts[@]}"; do
  if compgen -G "/etc/rc[2345].d/S??$script" >/dev/null; then
    $sudo update-rc.d "$script" disable >/dev/null
    units+=("$script")
  fi
done
if [ ${#units[@]} -gt 0 ]; then
  echo "install-deps.sh: left disabled, as the tests start their own servers:" "${units[@]}" >&2
fi
