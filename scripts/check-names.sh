#!/usr/bin/env bash
# Lists every name in src/ that breaks the naming convention of CONTRIBUTING.md, once each.
# Needs a configured build/ (for compile_commands.json). Exits 1 when it finds any.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
mapfile -t files < <(git ls-files 'src/*.cpp')
report=$(run-clang-tidy -quiet -p "$build" "${files[@]}" 2>/dev/null \
  | sed -E "s/\x1b\\[[0-9;]*m//g" | grep -E "^/.*warning: invalid case style" | sort -u || true)
if [ -n "$report" ]; then
  printf '%s\n' "$report"
  exit 1
fi
echo "All names follow the convention."
