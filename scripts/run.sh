#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets everything up, builds, and starts Voltwright. Arguments go to the program
# (for example --route /projects, --data-dir DIR, --screenshot out.png).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh"
exec "${VOLTWRIGHT_BUILD_DIR:-$root/build}/src/shell/voltwright" "$@"
