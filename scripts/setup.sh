#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what the build, the app and the tests need, and only what is missing.
# Safe to run again: with everything present it returns in well under a second.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config git
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev qt6-svg-dev
  qt6-multimedia-dev qt6-webengine-dev qt6-pdf-dev libxkbcommon-dev libgl-dev
  libglm-dev nlohmann-json3-dev libsqlite3-dev libsimavr-dev libelf-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth libgl1-mesa-dri libegl-mesa0 mesa-utils
  fonts-inter fonts-dejavu-core fonts-symbola ngspice
  gcc-avr avr-libc arduino-core-avr arduino-ctags
  dpkg-dev appstream desktop-file-utils gzip
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=()
  [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# IBM Plex Mono for the bench supply display and monitor panels: optional, the app falls
# back to a system monospace face when the registry cannot be reached.
root=$(cd "$(dirname "$0")/.." && pwd)
fonts="$root/assets/fonts/plex-mono"
if [[ ! -f "$fonts/IBMPlexMono-Bold.woff" ]] && command -v npm >/dev/null 2>&1; then
  tmp=$(mktemp -d)
  if (cd "$tmp" && timeout 120 npm pack --silent @ibm/plex-mono >/dev/null 2>&1); then
    tar -xzf "$tmp"/*.tgz -C "$tmp"
    mkdir -p "$fonts"
    for weight in Regular Medium SemiBold Bold; do
      cp "$tmp/package/fonts/complete/woff/IBMPlexMono-$weight.woff" "$fonts/" 2>/dev/null || true
    done
    cp "$tmp/package/LICENSE.txt" "$fonts/" 2>/dev/null || true
  else
    echo "setup: IBM Plex Mono not available; using the fallback monospace face"
  fi
  rm -rf "$tmp"
fi
