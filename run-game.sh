#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it. Extra arguments go to the game
# (see ./run-game.sh --help).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
./tools/install-deps.sh >&2
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target varok >&2
exec ./build/release/app/varok "$@"
