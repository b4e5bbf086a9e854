#!/usr/bin/env bash
# Cross-builds the Windows program tonarc.exe with mingw-w64 and runs its tests under wine.
# Installs the cross compiler and wine when missing, compiles Boost.Program_options from the
# sources of Debian's own boost1.74 package (the headers are those of libboost1.74-dev, the same
# version), builds everything in build/windows and compares tonarc.exe with the Linux build.
# Everything it fetches or creates stays in the build folders. Arguments are passed to CMake
# for the Windows build.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)
build=${TONARC_WINDOWS_BUILD_DIR:-$top/build/windows}
linux_build=${TONARC_LINUX_BUILD_DIR:-$top/build/debug}
jobs=${TONARC_JOBS:-$(nproc)}

packages=(
    g++-mingw-w64-x86-64-posix wine64
    libboost1.74-dev tao-pegtl-dev googletest cmake make
)
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi

# One apt-get update at most: for missing packages, and for the source index the first time.
missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
sources_list=/etc/apt/sources.list.d/tonarc-bookworm-sources.sources
update=no
if [ "${#missing[@]}" -gt 0 ]; then
    update=yes
fi
boost_source=$build/boost-source
if ! ls "$boost_source"/boost1.74_*.orig.tar.* >/dev/null 2>&1 &&
    ! apt-cache showsrc boost1.74 >/dev/null 2>&1; then
    echo "Adding the bookworm source index: $sources_list"
    printf '%s\n' 'Types: deb-src' 'URIs: http://deb.debian.org/debian' 'Suites: bookworm' \
        'Components: main' 'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg' |
        "${sudo[@]}" tee "$sources_list" >/dev/null
    update=yes
fi
if [ "$update" = yes ]; then
    "${sudo[@]}" apt-get update -qq
fi
if [ "${#missing[@]}" -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}"
fi

# apt checks the downloaded files against the signed index; only the library's own sources
# are unpacked.
mkdir -p "$boost_source"
if ! ls "$boost_source"/boost1.74_*.orig.tar.* >/dev/null 2>&1; then
    # As root, apt notes that it downloads without dropping its privileges: nothing to act on.
    (cd "$boost_source" && apt-get source --download-only -qq boost1.74 2>&1) |
        { grep -v 'unsandboxed' || true; }
fi
program_options=$boost_source/libs/program_options/src
if [ ! -f "$program_options/cmdline.cpp" ]; then
    tar -xf "$boost_source"/boost1.74_*.orig.tar.* -C "$boost_source" --strip-components=1 \
        --wildcards '*/libs/program_options/src/*'
fi

# The Linux program, whose output the Windows one must match.
if [ ! -f "$linux_build/CMakeCache.txt" ]; then
    bash scripts/setup.sh
    cmake -S . -B "$linux_build" -DCMAKE_BUILD_TYPE=Debug >/dev/null
fi
cmake --build "$linux_build" -j"$jobs" --target tonarc

cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$top/cmake/MinGW-w64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DTONARC_BOOST_PROGRAM_OPTIONS_SOURCE="$program_options" "$@" \
    >/dev/null
cmake --build "$build" -j"$jobs"

# The expected output: what the Linux build writes for the example songs.
rm -rf "$build/linux-outputs"
mkdir -p "$build/linux-outputs"
for song in "$top"/examples/*.txt; do
    (cd "$build/linux-outputs" && "$linux_build/tonarc" "$song")
done

# A wine prefix of its own, in the build folder, with one server kept running for all tests.
# Wine's background programs start with the first program run: started here, they do not hold
# on to the output of a test.
export WINEPREFIX=$build/wine-prefix WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
wine=$(command -v /usr/lib/wine/wine64 wine64 wine | head -n 1)
mkdir -p "$WINEPREFIX"
wineserver -p
trap 'wineserver -k || true' EXIT
"$wine" wineboot --init </dev/null >/dev/null 2>&1
ctest --test-dir "$build" --output-on-failure -j"$jobs"
# The console writers need a console: wine makes one of a terminal, which script provides.
console_log=$build/console-tests.log
if ! TONARC_REQUIRE_CONSOLE=1 script -qec "'$wine' '$build/tests/driver/tonarc_driver_tests.exe' \
    --gtest_filter='ConsoleTest.*'" "$console_log" </dev/null >/dev/null; then
    sed 's/\x1b\[[?0-9;]*[a-zA-Z]//g' "$console_log"
    echo "The console tests failed" >&2
    exit 1
fi
echo "The console tests passed"
