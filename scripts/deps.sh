#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running need; does nothing when they are
# all there already. With arguments, installs those packages instead.
set -euo pipefail

packages=(
    build-essential cmake pkg-config ninja-build
    libgtest-dev libgmock-dev libbenchmark-dev
    libfmt-dev libre2-dev rapidjson-dev libtomlplusplus-dev libexpected-dev
    libsdl2-dev libimgui-dev fonts-dejavu-core libgl1-mesa-dri
    clang libclang-rt-14-dev
    xvfb xauth xdotool imagemagick x11-utils util-linux
)
[ $# -eq 0 ] || packages=("$@")

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update
"${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
