#!/usr/bin/env bash
# Shared set-up of run.sh and test.sh: installs missing Debian packages,
# then configures and builds into ./build with Ninja and ccache.
set -euo pipefail

PACKAGES=(cmake g++ pkg-config ninja-build ccache libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6sql6-sqlite libqt6sql6-psql libqt6sql6-odbc
  qt6-image-formats-plugins libxlsxwriter-dev zlib1g-dev fonts-wqy-microhei fonts-liberation2 fonts-crosextra-carlito
  sqlite3 libxml2-utils xvfb xauth poppler-utils imagemagick postgresql unixodbc libsqliteodbc odbc-postgresql valgrind
  libreoffice-writer-nogui libreoffice-calc-nogui chromium cups cups-client printer-driver-cups-pdf
  libharfbuzz-dev qt6-base-private-dev fonts-urw-base35)

km_install_packages() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

km_build() {
  local root="$1"
  local build="$root/build"
  export CCACHE_DIR="${CCACHE_DIR:-$root/.cache/ccache}"
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
  cmake --build "$build" --parallel "$(nproc)"
}

# Chinese texts of Qt's own dialogs in the designer.
PACKAGES+=(qt6-translations-l10n)
