#!/usr/bin/env bash
# Installs what building and running need, builds the two programs in build/ (build/bin/) and
# starts the window. The tests are not built here: scripts/test.sh builds and runs them.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh run
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPOLLINET_TESTS=OFF
cmake --build build --parallel "$(nproc)"
exec build/bin/pollinet "$@"
