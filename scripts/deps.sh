#!/usr/bin/env bash
# Installs the Debian packages the build needs, skipping what is installed.
set -euo pipefail

packages=(g++ cmake make pkg-config libgtest-dev libbenchmark-dev libcli11-dev libuchardet-dev libssl-dev nlohmann-json3-dev libxml2-dev qt6-base-dev qt6-svg-dev libqt6opengl6-dev libgl-dev libgl1-mesa-dri libglx-mesa0 xvfb xauth clang-14 libclang-rt-14-dev dpkg-dev desktop-file-utils man-db groff-base file)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
