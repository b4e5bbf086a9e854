#!/usr/bin/env bash
# Set-up, debug build with tests, and every test: the one command that checks the project.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build=${TONARC_BUILD_DIR:-build/debug}
jobs=$(nproc)
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DTONARC_TESTS=ON "$@" >/dev/null
cmake --build "$build" -j"$jobs"
ctest --test-dir "$build" --output-on-failure -j"$jobs"
