#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, then configures (once) and builds incrementally.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${VOLTWRIGHT_BUILD_DIR:-$root/build}"
"$root/scripts/setup.sh"
if [[ ! -f "$build/build.ninja" ]]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" -j"$(nproc)"
