#!/usr/bin/env bash
# Builds the Windows release zip, build/windows-release/vortelan-VERSION-windows.zip:
# one folder with vortelan.exe, its README for Windows players, LICENSE and THIRD-PARTY.
# Needs Debian's g++-mingw-w64-x86-64-posix (and g++ with libpng-dev, for the icon).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset windows-release >/dev/null
cmake --build --preset windows-release -j "$(nproc)"
