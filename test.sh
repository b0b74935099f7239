#!/usr/bin/env bash
# Installs what is missing, builds the game with warnings as errors, and runs every test.
#   ./test.sh             the release build
#   ./test.sh --sanitize  the AddressSanitizer + UndefinedBehaviorSanitizer build
set -euo pipefail
cd "$(dirname "$0")"

preset=ci
case "${1:-}" in
  "") ;;
  --sanitize) preset=ci-sanitize ;;
  *) echo "usage: $0 [--sanitize]" >&2; exit 2 ;;
esac

.ci/install-deps test
cmake --preset "$preset"
cmake --build --preset "$preset" -j "$(nproc)"
ctest --preset "$preset" -j "$(nproc)"

if [ "$preset" = ci ]; then
  # A short fuzzing run of each reader of outside input (fuzz/CMakeLists.txt lists them).
  fuzz/run.sh

  # The DOS program is a project of its own: 16-bit code, tested in DOSBox.
  cmake -S src/host/dos -B build/dos-ci -DVORTELAN_WERROR=ON
  cmake --build build/dos-ci -j "$(nproc)"
  ctest --test-dir build/dos-ci -j 4 --output-on-failure

  # The web build, played in Chromium, and the same game compiled to WebAssembly against the
  # native one.
  (cd tests/web && npm ci --no-audit --no-fund)
  cmake --preset ci-web -DVORTELAN_NATIVE_HOST="$PWD/build/ci/src/app/vortelan"
  cmake --build --preset ci-web -j "$(nproc)"
  ctest --preset ci-web

  # The Windows program, cross-built with mingw-w64 and played under Wine, its recordings
  # replayed by the native headless host.
  cmake --preset ci-windows -DVORTELAN_NATIVE_HOST="$PWD/build/ci/src/app/vortelan"
  cmake --build --preset ci-windows -j "$(nproc)"
  ctest --preset ci-windows -j 4

  # The ARM builds (arm64 and armhf) with Debian's cross compilers, tested under qemu's user-mode
  # emulation: their unit and scenario tests, a whole session's files and the libretro core's
  # states against the native build's, the game in a window, and the Debian packages.
  # The packages are made and checked by the same rules for both: once, for arm64, which keeps
  # the whole run within its time on a machine of two cores.
  for arch in arm64 armhf; do
    cmake --preset "ci-$arch" -DVORTELAN_NATIVE_BUILD="$PWD/build/ci"
    cmake --build --preset "ci-$arch" -j "$(nproc)"
    if [ "$arch" = armhf ]; then
      ctest --preset "ci-$arch" -j "$(nproc)" -E '^packaging_debian_packages$'
    else
      ctest --preset "ci-$arch" -j "$(nproc)"
    fi
  done
fi
