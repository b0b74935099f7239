#!/usr/bin/env bash
# Builds the Windows release zip, build/windows-release/vortelan-VERSION-windows.zip:
# vortelan.exe, the README and the licence. Needs Debian's g++-mingw-w64-x86-64-posix.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset windows-release >/dev/null
cmake --build --preset windows-release -j "$(nproc)"
