#!/usr/bin/env bash
# Makes the README's pictures again: runs the scripts in docs/scripts through the headless
# host, writing their shots as PNGs (the English screens in docs/images/en) and one run as an
# animated GIF into docs/images.
#   scripts/make-screenshots.sh [PATH-TO-VORTELAN]
# Without a path it builds the program with the default preset first.
set -euo pipefail
cd "$(dirname "$0")/.."

vortelan=${1:-}
if [ -z "$vortelan" ]; then
  cmake --preset default -DVORTELAN_TESTS=OFF -DVORTELAN_BENCHMARKS=OFF >/dev/null
  cmake --build --preset default -j "$(nproc)" --target vortelan >/dev/null
  vortelan=build/default/src/app/vortelan
fi

images=docs/images
mkdir -p "$images"
"$vortelan" --headless docs/scripts/tour.script --shots "$images"
mkdir -p "$images/en"
"$vortelan" --headless docs/scripts/tour.script --language en --shots "$images/en"
"$vortelan" --headless docs/scripts/puff.script --gif "$images/puff.gif"
ls -l "$images" "$images/en"
