#!/usr/bin/env bash
# Runs every libFuzzer target found in a fuzz build for the given seconds each, on its committed
# seed corpus (tests/fuzz/<target>/corpus). Fails when a target finds a crash.
set -euo pipefail
build="${1:?fuzz build folder}"
seconds="${2:-60}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
shopt -s nullglob
found=0
for target in "$build"/tests/fuzz/fuzz_*; do
    [[ -x "$target" ]] || continue
    found=1
    name="$(basename "$target")"
    seeds="$root/tests/fuzz/${name#fuzz_}/corpus"
    work="$(mktemp -d)"
    echo "fuzz: $name for ${seconds}s"
    "$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 \
        "$work" ${seeds:+"$seeds"}
    rm -rf "$work"
done
((found)) || echo "fuzz: no targets built"
