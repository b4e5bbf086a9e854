#!/usr/bin/env bash
# Set-up, release build, and one example song compiled to first-song.mid in the current directory.
set -euo pipefail
here=$(pwd)
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/setup.sh"
cmake -S "$top" -B "$top/build/release" -DCMAKE_BUILD_TYPE=Release -DTONARC_TESTS=OFF >/dev/null
cmake --build "$top/build/release" -j"$(nproc)" --target tonarc
cd "$here"
"$top/build/release/tonarc" "$top/examples/first-song.txt"
echo "Wrote $here/first-song.mid"
