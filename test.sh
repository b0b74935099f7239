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

# The DOS program is a project of its own: 16-bit code, tested in DOSBox.
if [ "$preset" = ci ]; then
  cmake -S src/host/dos -B build/dos-ci -DVORTELAN_WERROR=ON
  cmake --build build/dos-ci -j "$(nproc)"
  ctest --test-dir build/dos-ci -j 4 --output-on-failure
fi
