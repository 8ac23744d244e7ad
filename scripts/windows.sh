#!/usr/bin/env bash
# Cross-builds the Windows program and its tests into build-windows/ with MinGW-w64 and runs the
# tests under Wine. RE2, SDL2 and Dear ImGui have no MinGW package, so they come from Debian's
# source packages: RE2 and SDL2 are cross-built into the prefix, ImGui's sources are put there for
# the project's own build to compile.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-windows"
prefix="$build/mingw-prefix"
toolchain="$root/cmake/mingw-w64.cmake"

bash "$root/scripts/deps.sh" \
    cmake ninja-build g++-mingw-w64-x86-64-posix wine64 util-linux \
    dpkg-dev unicode-data perl python3 python3-six \
    xvfb xauth xdotool fonts-dejavu-core \
    googletest libfmt-dev libexpected-dev rapidjson-dev libtomlplusplus-dev

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)

# A deb-src entry for every deb entry of the machine: same URIs, suites, components and keyring.
add_source_entries() {
    local sources_list=/etc/apt/sources.list.d/kvl-deb-src.sources
    local one_line_list=/etc/apt/sources.list.d/kvl-deb-src.list
    [ -e "$sources_list" ] || [ -e "$one_line_list" ] && return 0
    local found=0
    if compgen -G "/etc/apt/sources.list.d/*.sources" >/dev/null; then
        awk 'BEGIN { RS = ""; FS = "\n" }
             {
                 deb = 0
                 for (i = 1; i <= NF; i++)
                     if ($i ~ /^Types:/ && $i ~ /[ \t]deb([ \t]|$)/) deb = 1
                 if (!deb) next
                 print "Types: deb-src"
                 for (i = 1; i <= NF; i++)
                     if ($i !~ /^Types:/ && $i !~ /^#/) print $i
                 print ""
             }' /etc/apt/sources.list.d/*.sources | "${sudo[@]}" tee "$sources_list" >/dev/null
        [ -s "$sources_list" ] && found=1 || "${sudo[@]}" rm -f "$sources_list"
    fi
    if [ "$found" -eq 0 ] && [ -f /etc/apt/sources.list ]; then
        sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list |
            "${sudo[@]}" tee "$one_line_list" >/dev/null
    fi
    "${sudo[@]}" apt-get update -q
}

# Unpacks a Debian source package into build-windows/sources/ and prints its folder.
fetch_source() {
    local package="$1"
    local sources="$build/sources/$package"
    rm -rf "$sources" && mkdir -p "$sources"
    (cd "$sources" && apt-get source -q "$package" >/dev/null)
    find "$sources" -mindepth 1 -maxdepth 1 -type d | head -n 1
}

# RE2, static, into the prefix. Debian's source leaves out the generated Unicode tables, which
# are made again from the machine's unicode-data.
build_re2() {
    [ -f "$prefix/lib/libre2.a" ] && return 0
    local re2
    re2="$(fetch_source re2)"
    (
        cd "$re2"
        [ -f re2/perl_groups.cc ] || perl re2/make_perl_groups.pl >re2/perl_groups.cc
        for table in casefold groups; do
            [ -f "re2/unicode_$table.cc" ] ||
                /usr/bin/python3 "re2/make_unicode_$table.py" >"re2/unicode_$table.cc"
        done
    )
    cmake -S "$re2" -B "$build/re2" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DKVL_MINGW_PREFIX="$prefix" -DKVL_MINGW_HEADERS="$build/mingw-headers" \
        -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DRE2_BUILD_TESTING=OFF \
        -DCMAKE_INSTALL_PREFIX="$prefix" >/dev/null
    cmake --build "$build/re2" --parallel
    cmake --install "$build/re2" >/dev/null
}

# SDL2, static, into the prefix: the window, its events and the renderers; no sound, game
# controllers or sensors, which the program never opens.
build_sdl2() {
    [ -f "$prefix/lib/libSDL2.a" ] && return 0
    local sdl2
    sdl2="$(fetch_source libsdl2)"
    cmake -S "$sdl2" -B "$build/sdl2" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DKVL_MINGW_PREFIX="$prefix" -DKVL_MINGW_HEADERS="$build/mingw-headers" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF -DSDL_CCACHE=OFF \
        -DSDL_AUDIO=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF \
        -DSDL_POWER=OFF -DSDL_VULKAN=OFF -DSDL_OPENGLES=OFF >/dev/null
    cmake --build "$build/sdl2" --parallel
    cmake --install "$build/sdl2" >/dev/null
}

# Dear ImGui's sources into the prefix; src/gui/CMakeLists.txt compiles the parts it uses.
stage_imgui() {
    [ -f "$prefix/src/imgui/imgui.cpp" ] && return 0
    local imgui
    imgui="$(fetch_source imgui)"
    mkdir -p "$prefix/src"
    rm -rf "$prefix/src/imgui"
    cp -r "$imgui" "$prefix/src/imgui"
}

mkdir -p "$build"
add_source_entries
build_re2
build_sdl2
stage_imgui
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DKVL_MINGW_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release -DKVL_BUILD_BENCH=OFF \
    -DKVL_BUILD_GUI=ON
cmake --build "$build" --parallel
# Wine now and then fails a process start under load ("Internal error") where Windows would not;
# a test binary that fails is run again, up to twice, before the stage fails.
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" --timeout 120 \
    --repeat until-pass:3
