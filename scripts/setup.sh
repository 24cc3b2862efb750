#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Marivelle need,
# skipping those already present. Safe to run again at any time.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libepoxy-dev libpng-dev zlib1g-dev libjpeg-dev
  libogg-dev libvorbisidec-dev libvorbis-dev
  libfreetype-dev fonts-quicksand
  libvpx-dev libwebm-dev
  nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev
  librsvg2-bin
  libegl-mesa0 libgl1-mesa-dri libegl-dev
  clang libclang-rt-14-dev
  zenity
  xvfb
  python3
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    SUDO=sudo
  else
    echo "Missing packages; run as root: apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
else
  SUDO=
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
