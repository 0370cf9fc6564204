#!/usr/bin/env bash
# Installs the Debian packages that building and running the program need
# (`install-deps.sh run`), and with `install-deps.sh test` (the default) also
# those of the tests and the benchmarks.
set -euo pipefail
packages=(
  cmake g++ pkg-config
  qt6-base-dev qt6-base-private-dev qt6-base-dev-tools qt6-l10n-tools
  libx11-dev libxtst-dev libxi-dev
  libfontconfig-dev fontconfig fonts-dejavu-core libpng-dev
)
case "${1:-test}" in
  run) ;;
  test)
    packages+=(
      clang libgtest-dev libgmock-dev libbenchmark-dev libxdamage-dev
      xvfb openbox fluxbox xdotool xclip xterm x11-utils x11-xserver-utils x11-apps featherpad mousepad gucharmap kcharselect python3
      libglib2.0-bin fonts-noto-core libreoffice-writer-nogui
    )
    ;;
  *)
    echo "usage: $0 [run|test]" >&2
    exit 64
    ;;
esac
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
