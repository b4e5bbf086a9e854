#!/usr/bin/env bash
# Installs what building and testing tonarc needs from Debian's packages.
# Idempotent: says nothing and changes nothing when everything is present.
set -euo pipefail

packages=(
    g++ cmake make clang libclang-rt-dev
    libboost-program-options-dev tao-pegtl-dev
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    python3 python3-mido python3-jsonschema nlohmann-json3-dev clang-format midicsv
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
[ "${#missing[@]}" -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    sudo=()
else
    sudo=(sudo)
fi
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}"
