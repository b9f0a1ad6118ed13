#!/usr/bin/env bash
# Installs what is needed, builds in build/ and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --parallel "$(nproc)"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display to show the window on: run it under xvfb-run (xvfb-run build/bin/pollinet), or use the headless runner build/bin/pollinet-run." >&2
  exit 1
fi
exec build/bin/pollinet "$@"
