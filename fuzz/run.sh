#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzzers with clang and runs each for a while (60 s unless FUZZ_SECONDS says
# otherwise), starting from the saved corpus. New interesting inputs land in a scratch corpus;
# copy the few worth keeping into fuzz/corpus/ so the ordinary tests replay them.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${FUZZ_BUILD_DIR:-${TMPDIR:-/tmp}/voltwright-fuzz}
seconds=${FUZZ_SECONDS:-60}

command -v clang++ >/dev/null || { echo "fuzz: clang++ is needed (apt-get install clang)"; exit 1; }
CXX=clang++ cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2

for name in import workspace; do
  scratch="$build/corpus-$name"
  mkdir -p "$scratch"
  echo "fuzz: $name for ${seconds}s"
  "$build/${name}_fuzzer" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=4096 \
    -timeout=10 -artifact_prefix="$build/$name-" "$scratch" "$here/corpus/$name"
done
