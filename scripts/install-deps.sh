#!/usr/bin/env bash
# Installs the Debian 12 packages needed to build the tool and run all of its
# tests. Runs as root, or calls sudo for the package steps when it is not root.
set -euo pipefail

PACKAGES=(
  g++ make cmake pkg-config
  libwxgtk3.2-dev libhidapi-dev libgtest-dev
  # the GUI tests run against a virtual X server, and fail on GTK's warnings
  xvfb xauth fonts-dejavu-core libglib2.0-dev
  # a few GUI tests show a real message box and press its keys through GTK
  libgtk-3-dev
  # the fuzz build: clang with its libFuzzer and sanitizer runtimes
  clang libclang-rt-14-dev
)

if [ "$(id -u)" -eq 0 ]; then
  AS_ROOT=()
elif command -v sudo >/dev/null 2>&1; then
  AS_ROOT=(sudo)
else
  echo "install-deps: installing packages needs root; run as root or install sudo" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
# wait for another apt run to let go of the lock instead of failing at once
APT=(apt-get -y -q -o DPkg::Lock::Timeout=600)

"${AS_ROOT[@]}" env DEBIAN_FRONTEND=noninteractive "${APT[@]}" update
"${AS_ROOT[@]}" env DEBIAN_FRONTEND=noninteractive "${APT[@]}" install --no-install-recommends "${PACKAGES[@]}"
