#!/usr/bin/env bash
# Installs every Debian package that building, testing and running Korvanex
# needs. Non-interactive and idempotent: packages already present are skipped.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build ccache pkg-config git
  # libraries
  qt6-base-dev qt6-base-dev-tools libgl1-mesa-dev
  # Qt's own German texts (file dialogs, calendars, standard buttons)
  qt6-translations-l10n
  # the pictures of the actions are SVGs
  qt6-svg-dev
  libxml2-dev libxml2-utils libzip-dev libbz2-dev
  libgs-dev ghostscript libfontconfig-dev
  # a poster PDF is read back whole before it replaces the old one
  libqpdf-dev
  # tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  # the save tests watch the system calls of a save; the fuzz targets need clang and its runtime
  strace clang libclang-rt-14-dev
  # the layout check of the sources (scripts/check_format.sh)
  clang-format-14
  # fonts: metric twin of Arial and the DejaVu faces; the font tools build our pictogram font
  fonts-liberation2 fonts-dejavu-core fontconfig python3 python3-fonttools
  # packing the sample graphic library (traditional encryption, bzip2 entries)
  zip unzip
  # looking at results: PDF to text and raster, a display for the program
  poppler-utils xvfb xauth
  # the README's pictures (scripts/screenshots.sh): a window manager, clicks
  # and keys, window grabs and their conversion to PNG
  openbox xdotool x11-apps x11-utils imagemagick
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all packages present"
  exit 0
fi

echo "setup: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then SUDO="sudo"; else
    echo "setup: not root and no sudo; install these packages: ${missing[*]}" >&2
    exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
