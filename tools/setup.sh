#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need. Quiet when all are present.
# `tools/setup.sh bench` adds what only the benchmarks use: the peer engine the sprite batch is compared
# with, and a virtual X display for it.
set -euo pipefail

packages=(
  cmake ninja-build g++ make pkg-config ccache clang libclang-rt-14-dev lld
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  uthash-dev zlib1g-dev libminizip-dev libtinyxml2-dev libjsoncpp-dev
  libwebp-dev libstb-dev libpng-dev libjpeg-dev libtiff-dev
  libsdl2-dev libgles-dev libegl-dev libegl-mesa0 libgl1-mesa-dri
  libopenal-dev libfreetype-dev libfontconfig-dev fonts-dejavu-core fonts-wqy-microhei
  liblua5.1-0-dev libtolua++5.1-dev libcurl4-openssl-dev
  libicu-dev openssl xdg-utils apache2 apache2-utils
  librsvg2-bin sox vorbis-tools fonts-noto-core
  libsdl2-mixer-dev libvorbis-dev
)
if [ "${1:-}" = bench ]; then
  packages+=(libsfml-dev xvfb xauth)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
