#!/usr/bin/env bash
# Installs what is needed, builds in build/ and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --parallel "$(nproc)"
if [ -x build/src/gui/pollinet ]; then
  exec build/src/gui/pollinet "$@"
fi
echo "The window is not built yet; the headless runner is build/src/cli/pollinet-run." >&2
if [ -x build/src/cli/pollinet-run ]; then
  exec build/src/cli/pollinet-run "${@:---help}"
fi
