#!/usr/bin/env bash
# Installs what building, running and testing Corvel needs (Debian 12, as root).
# Does nothing when every package is already there.
set -euo pipefail
packages=(build-essential cmake ninja-build qt6-base-dev qt6-base-dev-tools qt6-base-private-dev libgl-dev
          libpugixml-dev libx11-dev libxrandr-dev libgtest-dev libgmock-dev libbenchmark-dev
          fonts-liberation2 fonts-dejavu-core fonts-urw-base35 fonts-noto-color-emoji xvfb xauth xdotool imagemagick
          qt6-wayland weston xwayland mutter dbus-daemon openbox xfwm4 kwin-x11 xserver-xorg-core xserver-xorg-video-dummy
          x11-xserver-utils x11-xkb-utils i3-wm)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    sudo=""; [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
