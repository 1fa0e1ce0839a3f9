#!/usr/bin/env bash
# Installs those of the given Debian packages that are missing (apt-get, with sudo when not
# root); with no arguments, the packages the game needs to build, run and test.
set -euo pipefail
GAME_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev
  nlohmann-json3-dev libfmt-dev libspdlog-dev libgtest-dev libgmock-dev libbenchmark-dev
  libzip-dev zlib1g-dev libssl-dev libcurl4-openssl-dev
  fonts-wqy-microhei fonts-noto-color-emoji
  xvfb xdotool python3
)
if (($# == 0)); then set -- "${GAME_PACKAGES[@]}"; fi

missing=()
for p in "$@"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if ((${#missing[@]})); then
  echo "[setup] installing: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
