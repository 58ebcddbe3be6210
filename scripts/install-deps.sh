#!/usr/bin/env bash
# Installs the Debian 12 packages needed to build, run and test the reader.
# Only what is missing is installed; runs as root or through sudo.
set -euo pipefail

build_pkgs=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-webengine-dev qt6-webengine-dev-tools
  qt6-qpa-plugins libqt6opengl6-dev libgl-dev
  zlib1g-dev libjpeg62-turbo-dev libpng-dev libx11-dev libcups2-dev
  fonts-hosny-amiri fonts-dejavu-core fonts-noto-ui-core python3
)
test_pkgs=(
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth openbox xdotool xclip x11-utils x11-xkb-utils imagemagick
  cups cups-client cups-bsd cups-ipp-utils printer-driver-cups-pdf poppler-utils
  desktop-file-utils appstream
  # The package's checker: the built packages must pass it with no error and no warning.
  lintian
  clang-format python3
  # The publisher's kit: pandoc reads the manuscripts (.docx, .odt, .epub, .html, Markdown)
  # and the LibreOffice that turns them into RTF: only Writer, without a display, and without
  # recommended packages (about 50 packages).
  pandoc libreoffice-writer-nogui
  # The toolkit's Wayland platform: installed, it shows that the reader still runs on X11.
  qt6-wayland
  # A screen reader's view of the program: the accessibility bus, a session bus to run it on
  # and Debian's AT-SPI client for Python.
  dbus-daemon dbus-bin at-spi2-core python3-pyatspi
)

pkgs=("${build_pkgs[@]}")
if [ "${1:-}" = "--test" ]; then pkgs+=("${test_pkgs[@]}"); fi

missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
