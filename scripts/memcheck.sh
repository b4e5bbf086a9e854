#!/usr/bin/env bash
# Memcheck on every example song: tonarc as built must compile each one to the same bytes as
# without Valgrind, with no error and no leak. First a probe linked the same way shows that
# Memcheck sees the heap at all: each of its known faults must be reported, and its clean run
# must not. Exit status 77 (skipped) where Valgrind is not installed.
#
# usage: scripts/memcheck.sh TONARC PROBE
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
tonarc=$1
probe=$2
command -v valgrind >/dev/null || { echo "valgrind is not installed: skipped"; exit 77; }

memcheck=(valgrind --quiet --error-exitcode=99 --leak-check=full --errors-for-leak-kinds=all
          --suppressions="$here/memcheck-static.supp")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

for mode in clean overrun use-after-delete uninitialised leak; do
    status=0
    "${memcheck[@]}" "$probe" "$mode" >"$work/probe.log" 2>&1 || status=$?
    if [ "$mode" = clean ] && [ "$status" != 0 ]; then
        echo "probe $mode: Memcheck reported an error (status $status)"; cat "$work/probe.log"; failed=1
    elif [ "$mode" != clean ] && [ "$status" != 99 ]; then
        echo "probe $mode: Memcheck did not report the fault (status $status)"; cat "$work/probe.log"; failed=1
    fi
done

for song in "$here"/../examples/*.txt; do
    name=$(basename "$song" .txt)
    "$tonarc" "$song" "$work/$name-plain.mid"
    status=0
    "${memcheck[@]}" "$tonarc" "$song" "$work/$name.mid" >"$work/$name.log" 2>&1 || status=$?
    if [ "$status" != 0 ] || [ -s "$work/$name.log" ]; then
        echo "$name: status $status under Memcheck"; cat "$work/$name.log"; failed=1
    elif ! cmp -s "$work/$name.mid" "$work/$name-plain.mid"; then
        echo "$name: other bytes under Memcheck"; failed=1
    else
        echo "$name: clean"
    fi
done
exit "$failed"
