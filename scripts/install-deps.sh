#!/usr/bin/env bash
# Installs the Debian 12 packages that the commands of this folder need:
#   install-deps.sh build   to build the tool and kalvorin-sim
#                           (build-and-run.sh, run-sim.sh)
#   install-deps.sh tests   those and what the tests need as well (test.sh)
# Installs only the packages that are missing; runs as root, or calls sudo
# for the package steps when it is not root and something is missing.
set -euo pipefail

BUILD_PACKAGES=(
  g++ make cmake pkg-config libwxgtk3.2-dev libhidapi-dev
  # GTK's own headers: the window tunes a few things that wx leaves to GTK
  libgtk-3-dev
)
TEST_PACKAGES=(
  # the test programs: GoogleTest, and GLib's header for the writer that
  # fails a test on GTK's warnings
  libgtest-dev libglib2.0-dev
  # the GUI tests run against a virtual X server, and press keys there that
  # its keymap lacks (XTest)
  xvfb xauth fonts-dejavu-core libxtst-dev
  # the fuzz build: clang with its libFuzzer and sanitizer runtimes
  clang libclang-rt-14-dev
)

case "${1:-}" in
  build) PACKAGES=("${BUILD_PACKAGES[@]}") ;;
  tests) PACKAGES=("${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}") ;;
  *)
    echo "usage: install-deps.sh build|tests" >&2
    exit 2
    ;;
esac

# Only what is missing is installed: with every package present nothing
# runs as root, so a user without sudo can still build, run and test.
MISSING=()
for package in "${PACKAGES[@]}"; do
  status="$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)"
  [ "$status" = "install ok installed" ] || MISSING+=("$package")
done
if [ "${#MISSING[@]}" -eq 0 ]; then
  echo "install-deps: every package is installed"
  exit 0
fi
echo "install-deps: installing ${MISSING[*]}"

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
"${AS_ROOT[@]}" env DEBIAN_FRONTEND=noninteractive "${APT[@]}" install --no-install-recommends "${MISSING[@]}"
