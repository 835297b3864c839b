#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets everything up, builds, and runs every test. Tests that open windows or use OpenGL
# run on a virtual display (Xvfb with Mesa's software renderer).
#   --extended  also runs each fuzzer for a minute (needs clang; installed when missing)
set -euo pipefail
extended=false
[[ "${1:-}" == "--extended" ]] && extended=true
root=$(cd "$(dirname "$0")/.." && pwd)
build="${VOLTWRIGHT_BUILD_DIR:-$root/build}"
"$root/scripts/build.sh"
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR="$runtime"
xvfb-run -a -s '-screen 0 1600x1000x24' \
  ctest --test-dir "$build" --output-on-failure -j"$(nproc)" --timeout 600

if $extended; then
  command -v clang++ >/dev/null || { apt-get update -qq && apt-get install -y -qq clang; }
  "$root/fuzz/run.sh"
fi
