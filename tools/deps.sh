#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need,
# only those that are missing.
set -euo pipefail
PKGS=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev libgl-dev
  zlib1g-dev libjpeg-dev libpng-dev libgif-dev libzip-dev libexpat1-dev libssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-liberation qt6-translations-l10n
  zip unzip socat lrzsz python3 xvfb xauth imagemagick
  python3-pyatspi at-spi2-core dbus-x11 xdotool
  clang libclang-rt-14-dev
  poppler-utils chromium
)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
