#!/usr/bin/env bash
# Installs the packages, builds the tool into build/ and starts it.
# Arguments are passed to the tool (-b shows the Bootloader button).
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"

"$ROOT/scripts/install-deps.sh" build

# The tool alone: the test programs and their packages are not needed.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKALVORIN_TESTS=OFF
cmake --build build --target kalvorin -j"$(nproc)"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Built build/kalvorin, but there is no display to start it on (DISPLAY is not set)." >&2
  exit 1
fi
exec "$ROOT/build/kalvorin" "$@"
