#!/usr/bin/env bash
# Runs every libFuzzer target found in a fuzz build for the given seconds each, on its committed
# seed corpus (tests/fuzz/<target>/corpus) with its dictionary (tests/fuzz/<target>/dict) when there
# is one. Fails when a target finds a fault, after printing each input that made it fail.
set -euo pipefail
build="$(cd "${1:?fuzz build folder}" && pwd)"
seconds="${2:-60}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
shopt -s nullglob
# A smaller quarantine keeps the sanitizer's own memory well inside the cap, so reaching the cap means
# a reader's fault; options already set win.
export ASAN_OPTIONS="quarantine_size_mb=64:${ASAN_OPTIONS:-}"
found=0
failed=0
for target in "$build"/tests/fuzz/fuzz_*; do
    [[ -x "$target" ]] || continue
    found=1
    name="$(basename "$target")"
    here="$root/tests/fuzz/${name#fuzz_}"
    args=(-max_total_time="$seconds" -rss_limit_mb=512 -malloc_limit_mb=512 -timeout=10 -print_final_stats=1)
    [[ -f "$here/dict" ]] && args+=(-dict="$here/dict")
    # libFuzzer writes crash-*, leak-*, timeout-* and oom-* files into the working folder.
    work="$(mktemp -d)"
    mkdir "$work/corpus"
    echo "fuzz: $name for ${seconds}s"
    status=0
    (cd "$work" && "$target" "${args[@]}" "$work/corpus" "$here/corpus") || status=$?
    if ((status != 0)); then
        failed=1
        echo "fuzz: $name failed (exit $status)"
        for input in "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-* "$work"/slow-unit-*; do
            echo "fuzz: $name input $(basename "$input") ($(stat -c %s "$input") bytes), base64:"
            base64 -w 76 "$input"
            echo "fuzz: hex:"
            od -A x -t x1z -v "$input" | head -n 64
        done
    fi
    rm -rf "$work"
done
((found)) || echo "fuzz: no targets built"
exit "$failed"
