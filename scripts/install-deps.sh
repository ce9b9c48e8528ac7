#!/usr/bin/env bash
# Installs the Debian/Ubuntu packages Velmora needs that are not installed yet.
#   scripts/install-deps.sh build   what building, running and packaging the
#                                   program needs
#   scripts/install-deps.sh test    that, plus what the tests need (Xvfb, a window
#                                   manager with a tray, a CJK font, xdotool, the
#                                   validators of the menu entry, the
#                                   software-centre data and the package, and for
#                                   the Windows build MinGW-w64, GoogleTest's
#                                   sources and Wine)
#   scripts/install-deps.sh windows what building the Windows tree needs (MinGW-w64, NSIS)
# Uses sudo when not run as root. Does nothing when everything is there.
set -euo pipefail

profile=${1:-build}

# The Windows build: MinGW-w64 with POSIX threads (its libstdc++ has std::thread);
# python3 writes the program icon; NSIS makes the installer, velmora-setup.exe.
windows=(g++-mingw-w64-x86-64-posix python3 nsis)

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libx11-dev libxext-dev  # DPMS: the display-off request on X
  libxcb1-dev  # the hourglass's frames kept on the X server
  fonts-wqy-microhei
  fonts-arphic-uming  # a Song (Ming) face for the warning window's seconds
  qt6-translations-l10n  # Qt's own texts in Chinese (buttons, context menus)
  help2man  # the man page, from velmora --help
  dpkg-dev file  # make package: dpkg-shlibdeps, and CPack's look at each file
)
if [[ $profile == test ]]; then
  packages+=(
    libgtest-dev libicu-dev clang libclang-rt-dev
    clang-format clang-tidy  # make check-format, make check-tidy
    flake8 shellcheck  # make check-scripts: the Python and shell scripts
    xvfb xauth x11-utils xdotool jwm
    dbus dbus-x11 python3
    python3-dbusmock  # mock logind and session managers for the power tests
    x11-xserver-utils  # xset: the monitor's DPMS state in the end-to-end tests
    xfce4-session lxqt-session  # real session managers for the power requests' end-to-end tests
    desktop-file-utils appstream lintian  # the menu entry, the software-centre data, the package
    "${windows[@]}" googletest  # the Windows build's tests: GoogleTest built from its sources
    wine wine64  # ... run under Wine
    locales  # the zh_CN locale's sources: Wine's code page 936 in the Windows end-to-end tests
  )
elif [[ $profile == windows ]]; then
  packages=(cmake ninja-build "${windows[@]}")
elif [[ $profile != build ]]; then
  echo "usage: $0 build|test|windows" >&2
  exit 2
fi

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ $status == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
if [[ $(id -u) -ne 0 ]]; then
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
