#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
#   ./run-tests.sh              optimised build: all tests, then a smoke run of the game
#   ./run-tests.sh --sanitize   the same tests under AddressSanitizer and UndefinedBehaviorSanitizer
#   ./run-tests.sh --fuzz [S]   builds the libFuzzer targets with clang and runs each for S seconds (60)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
./tools/install-deps.sh

mode="${1:-release}"
jobs="$(nproc)"
case "$mode" in
release | --release) preset=release ;;
--sanitize) preset=sanitize ;;
--fuzz)
    cmake --preset fuzz >/dev/null
    cmake --build --preset fuzz -j "$jobs" --target fuzz_targets
    exec ./tools/run-fuzzers.sh build/fuzz "${2:-60}"
    ;;
*)
    echo "usage: $0 [--sanitize | --fuzz [seconds]]" >&2
    exit 2
    ;;
esac

cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$jobs"
# Rendering tests need a display: use the machine's, or a virtual one.
if [[ -z "${DISPLAY:-}" ]] && command -v xvfb-run >/dev/null; then
    wrap=(xvfb-run -a -s "-screen 0 1920x1080x24")
else
    wrap=()
fi
export VAROK_TEST=1
"${wrap[@]}" ctest --preset "$preset" -j "$jobs"
