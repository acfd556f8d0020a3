#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need (skips what is there).
set -euo pipefail
pkgs=(build-essential cmake ninja-build ccache lld pkg-config qt6-base-dev qt6-base-dev-tools libgl-dev libssl-dev
      libqt6sql6-sqlite libsqlite3-dev libpq-dev libqt6sql6-psql libqt6sql6-odbc tdsodbc libxlsxwriter-dev libzip-dev libpugixml-dev
      libgtest-dev libgmock-dev libbenchmark-dev libqrencode-dev zbar-tools poppler-utils
      qt6-webengine-dev libreoffice-writer-nogui qt6-translations-l10n fonts-noto-cjk fonts-liberation2 postgresql xvfb xauth openbox imagemagick)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
