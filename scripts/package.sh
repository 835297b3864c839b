#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds, then makes the Debian package voltwright_VERSION-1_ARCH.deb in the repository root
# (dependencies computed from the binaries). Install it with: apt install ./voltwright_*.deb
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${VOLTWRIGHT_BUILD_DIR:-$root/build}"
"$root/scripts/build.sh"
rm -rf "$build/package"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$build/package"
for deb in "$build"/package/voltwright_*.deb; do
  mv "$deb" "$root/"
  echo "package: $root/$(basename "$deb")"
done
