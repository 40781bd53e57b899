#!/usr/bin/env bash
# Installs the packages, builds kalvorin-sim into build/ and starts it: the
# real window against a simulated pager, to try the tool without one.
# Arguments are passed to it (-b shows the Bootloader button).
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"

"$ROOT/scripts/install-deps.sh" build

# kalvorin-sim needs the simulated pager, not the test programs.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKALVORIN_TESTS=OFF
cmake --build build --target kalvorin-sim -j"$(nproc)"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Built build/tests/kalvorin-sim, but there is no display to start it on (DISPLAY is not set)." >&2
  exit 1
fi
exec "$ROOT/build/tests/kalvorin-sim" "$@"
