#!/usr/bin/env bash
# Runs clang-tidy (the root .clang-tidy) on the .cpp files changed relative to a base, with the
# compile commands of the release build. Exits non-zero when any check fires.
#   tools/clang-tidy-changed.sh          changes since HEAD~1 (the last commit, and any not committed)
#   tools/clang-tidy-changed.sh REF      changes since REF (e.g. main)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
given="${1:-}"
base="${given:-HEAD~1}"
build=build/release
if [[ ! -f $build/compile_commands.json ]]; then
    echo "clang-tidy-changed: no $build/compile_commands.json; run 'cmake --preset release' first" >&2
    exit 2
fi
if ! git rev-parse --verify --quiet "$base^{commit}" >/dev/null; then
    # A first commit or a shallow clone has no parent to compare with: nothing to check then,
    # but a base that was asked for by name must exist.
    if [[ -z $given ]]; then
        echo "clang-tidy-changed: HEAD has no parent here; nothing to compare with"
        exit 0
    fi
    echo "clang-tidy-changed: no commit $base to compare with" >&2
    exit 2
fi
# Files the release build compiles (the fuzz targets and deleted files are not in it).
mapfile -t files < <(git diff --name-only --diff-filter=d "$base" -- '*.cpp' |
    while read -r f; do
        grep -qF "\"file\": \"$PWD/$f\"" "$build/compile_commands.json" && echo "$f"
    done)
if ((${#files[@]} == 0)); then
    echo "clang-tidy-changed: no compiled .cpp file changed since $base"
    exit 0
fi
echo "clang-tidy-changed: ${#files[@]} file(s) changed since $base"
# clang-tidy counts the warnings it filtered out on stderr; only the findings are worth reading.
# -Wno-error: the build's -Werror would turn clang's own warnings (gcc compiles the game) into
# errors no check filter can hide.
printf '%s\n' "${files[@]}" |
    xargs -P "$(nproc)" -n 1 clang-tidy -p "$build" --quiet --extra-arg=-Wno-error 2> >(grep -v ' warnings\? generated\.$' >&2)
