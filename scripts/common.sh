# Shared by the set-up commands: Debian packages and the CMake build.
# shellcheck shell=bash

TOLVANE_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# The Debian release this machine runs, by the code name in /etc/os-release
# (testing names the release it is becoming).
TOLVANE_RELEASE=$(. /etc/os-release && echo "${VERSION_CODENAME:-unknown}")

# The clang tools in the release's own version, the one its clang package
# depends on; apt knows it for a release not listed here, whose other
# package names need checking too (apt-cache policy NAME on that release).
case $TOLVANE_RELEASE in
  bookworm) TOLVANE_CLANG_VERSION=14 ;;
  trixie) TOLVANE_CLANG_VERSION=19 ;;
  forky) TOLVANE_CLANG_VERSION=21 ;;
  *) TOLVANE_CLANG_VERSION=$(apt-cache depends clang 2>/dev/null | sed -n 's/^ *Depends: clang-\([0-9]*\)$/\1/p' | head -n 1) ;;
esac

TOLVANE_BUILD_PACKAGES=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6svg6 qt6-translations-l10n qt6-l10n-tools qt6-tools-dev
  libcurl4-openssl-dev libglib2.0-dev libxcb1-dev
  libwayland-dev libwayland-bin wayland-protocols qt6-base-private-dev qt6-wayland
  adwaita-icon-theme hicolor-icon-theme fonts-wqy-microhei
)
TOLVANE_PACKAGE_PACKAGES=(dpkg-dev file lintian)
TOLVANE_RUN_PACKAGES=(xvfb xauth openbox xdotool x11-utils imagemagick)
TOLVANE_TEST_PACKAGES=(
  libgtest-dev libgmock-dev python3
  xvfb xauth openbox xfwm4 dbus-daemon xdotool x11-utils x11-xserver-utils wmctrl imagemagick
  desktop-file-utils
  appstream
  python3-pyatspi at-spi2-core
  # Programs from Debian's archive that the launch stories start: a GTK 3 and
  # a GTK 4 application that keep one instance, and a Qt program.
  gnome-mines gnome-calculator qt6ct
  sway grim wtype gtk-update-icon-cache
  "clang-$TOLVANE_CLANG_VERSION" "libclang-rt-$TOLVANE_CLANG_VERSION-dev"
  "clang-tidy-$TOLVANE_CLANG_VERSION" "clang-format-$TOLVANE_CLANG_VERSION"
  qt6-translations-l10n
  # DejaVu Sans, in which the GUI tests measure the texts: without it
  # fontconfig falls back to a taller font.
  fonts-dejavu-core
  # The harness's own namespaces and the package test's users.
  mount passwd
)
# The big desktops' window managers for the system tests (about four and a
# half minutes to download and install on a fresh machine). kwin-style-breeze
# gives KWin its window decoration, without which dialogs get no frame.
TOLVANE_DESKTOP_TEST_PACKAGES=(gnome-shell mutter xwayland kwin-x11 kwin-wayland kwin-style-breeze)

# Installs the Debian packages that are missing; `apt-get update` runs once
# before the first install.
install_packages() {
  local missing=()
  local package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' \
      || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "These Debian packages are missing; install them as root: ${missing[*]}" >&2
    return 1
  fi
  echo "Installing Debian packages: ${missing[*]}"
  apt-get update -q
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# Configures and builds into the given directory with extra CMake options.
build_tolvane() {
  local build_dir=$1
  shift
  cmake -S "$TOLVANE_ROOT" -B "$build_dir" "$@"
  cmake --build "$build_dir" -j "$(nproc)"
}
