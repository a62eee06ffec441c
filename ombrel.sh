#!/usr/bin/env bash
# Set-up, build, run and test in one place. Every step is idempotent and
# cheap when nothing changed, so the two README commands can be re-run freely.
#   ./ombrel.sh run [edition] [-- args]   install, build, start (vadoduzi | duvarivozeza)
#   ./ombrel.sh test                       install, build, run the whole test suite
#   ./ombrel.sh build                      install and build only
#   ./ombrel.sh deps                       install what the build and the tests need, no build
#   ./ombrel.sh package                    install, build, make the Debian package (build/ombrel_*.deb)
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$PWD
BUILD=${OMBREL_BUILD_DIR:-$ROOT/build}
DEPS=$ROOT/.deps
# Clones and work trees in other folders share the compiler cache: paths
# are taken relative to the tree, and the debug information's build folder
# is left out of the hash.
export CCACHE_BASEDIR=$ROOT CCACHE_NOHASHDIR=1

APT_PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-base-private-dev libqt6opengl6-dev libgl-dev
  nlohmann-json3-dev libsodium-dev libsqlite3-dev zlib1g-dev
  qt6-httpserver-dev qt6-websockets-dev libqrencode-dev
  fonts-liberation2 fontconfig minisign
  xvfb xauth xdotool imagemagick x11-xserver-utils libxdamage-dev liblo-dev librtmidi-dev
  libhunspell-dev hunspell-pt-pt hunspell-en-us hunspell-fr
)
TEST_PACKAGES=(poppler-utils unzip ffmpeg chromium python3-docx libreoffice-impress libreoffice-writer dbus-daemon
  desktop-file-utils appstream shared-mime-info xdg-utils libglib2.0-bin curl liblo-tools jackd2
  python3-pyatspi gir1.2-atspi-2.0 at-spi2-core zbar-tools)

need_root() { if [ "$(id -u)" -ne 0 ]; then echo sudo; fi; }

install_apt() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "==> a instalar: ${missing[*]}"
  $(need_root) apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $(need_root) apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# The fonts the application carries come from npm packages of static TTFs (OFL).
install_fonts() {
  local dest=$DEPS/fonts stamp=$DEPS/fonts/.complete
  [ -f "$stamp" ] && return 0
  command -v npm >/dev/null || install_apt nodejs npm
  echo "==> a obter as fontes (npm)"
  rm -rf "$dest" && mkdir -p "$dest"
  local tmp; tmp=$(mktemp -d)
  (cd "$tmp" && npm pack --silent @expo-google-fonts/atkinson-hyperlegible-next@0.4.1 \
      @expo-google-fonts/source-sans-3@0.4.1 @expo-google-fonts/jetbrains-mono@0.4.1 >/dev/null)
  for tgz in "$tmp"/*.tgz; do
    local d; d=$(mktemp -d)
    tar xzf "$tgz" -C "$d"
    find "$d" -name '*.ttf' -exec cp {} "$dest/" \;
    [ -f "$d/package/LICENSE_FONT" ] && cp "$d/package/LICENSE_FONT" "$dest/LICENSE-$(basename "$tgz" .tgz).txt"
    rm -rf "$d"
  done
  rm -rf "$tmp"
  touch "$stamp"
}

configure_and_build() {
  if [ ! -f "$BUILD/build.ninja" ]; then
    cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DOMBREL_FONTS_DIR="$DEPS/fonts" >/dev/null
  fi
  cmake --build "$BUILD" -- -j"$(nproc)"
}

cmd=${1:-run}; shift || true
case "$cmd" in
  build)
    install_apt "${APT_PACKAGES[@]}"; install_fonts; configure_and_build ;;
  deps)
    install_apt "${APT_PACKAGES[@]}" "${TEST_PACKAGES[@]}"; install_fonts ;;
  run)
    install_apt "${APT_PACKAGES[@]}"; install_fonts; configure_and_build
    edition=vadoduzi
    if [ $# -gt 0 ] && [ "$1" != "--" ]; then edition=$1; shift; fi
    [ "${1:-}" = "--" ] && shift
    exe="$BUILD/bin/ombrel-$edition"
    if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
      exec "$exe" "$@"
    fi
    exec "$ROOT/scripts/run-headless.sh" "$exe" "$@" ;;
  test)
    install_apt "${APT_PACKAGES[@]}" "${TEST_PACKAGES[@]}"; install_fonts; configure_and_build
    export QT_QPA_PLATFORM=offscreen
    export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}; chmod 700 "$XDG_RUNTIME_DIR"
    cd "$BUILD" && ctest --output-on-failure -j"$(nproc)" ;;
  package)
    install_apt "${APT_PACKAGES[@]}" dpkg-dev; install_fonts; configure_and_build
    (cd "$BUILD" && cpack -G DEB >/dev/null)
    ls "$BUILD"/ombrel_*.deb ;;
  *) echo "uso: $0 run [vadoduzi|duvarivozeza] | test | build | deps | package" >&2; exit 2 ;;
esac
