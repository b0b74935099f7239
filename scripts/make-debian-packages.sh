#!/usr/bin/env bash
# Builds the Debian packages from debian/: vortelan (the game), vortelan-libretro (the libretro
# core and its .info) and their -dbgsym packages, with dpkg-buildpackage -us -uc -b in a copy of
# the tree, so that the tree itself gets no build files:
#   scripts/make-debian-packages.sh [FOLDER [ARCH]]   # gives FOLDER/*.deb (default build/debian)
# Needs Debian's dpkg-dev, debhelper and the build dependencies in debian/control. With ARCH
# (arm64, armhf), the packages for that architecture, cross-built with the build dependencies
# of that architecture (.ci/install-deps test installs them for arm64 and armhf).
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build/debian}
cross=()
[ -n "${2:-}" ] && cross=(-a "$2" -Pcross)
version=$(dpkg-parsechangelog -S Version)
rm -rf "$out"
mkdir -p "$out/vortelan-$version"
out=$(cd "$out" && pwd)
source_dir="$out/vortelan-$version"

# The tree as it stands: the tracked files and the new ones, nothing that git ignores.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' path; do [ -e "$path" ] && printf '%s\0' "$path"; done |
    tar --null --no-recursion -T - -cf - | tar -xf - -C "$source_dir"
else
  tar --exclude=./build --exclude=./.git --exclude=node_modules -cf - . |
    tar -xf - -C "$source_dir"
fi

case " ${DEB_BUILD_OPTIONS:-} " in
  *" parallel="*) ;;
  *) export DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:-} parallel=$(nproc)" ;;
esac
(cd "$source_dir" && dpkg-buildpackage -us -uc -b "${cross[@]}")
rm -rf "$source_dir"
ls "$out"/*.deb
