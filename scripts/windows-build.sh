#!/usr/bin/env bash
# Builds Kelvora for Windows x64 on Debian: the cross-built dependencies (scripts/windows-deps.sh,
# cached), then the program, its tools and tests, with warnings as errors, in a Release build
# that keeps its assertions. Prints the build folder on its last line.
#   KELVORA_WINDOWS_BUILD   the build folder (default: build-windows in the tree)
#   KELVORA_BUILD_TESTS     OFF to build the program alone (the demo)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${KELVORA_WINDOWS_BUILD:-$root/build-windows}"

prefix="$("$root/scripts/windows-deps.sh" | tail -1)"
cmake -S "$root" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DKELVORA_WINDOWS_PREFIX="$prefix" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2" -DCMAKE_C_FLAGS_RELEASE="-O2" \
    -DKELVORA_WERROR=ON -DKELVORA_BUILD_TESTS="${KELVORA_BUILD_TESTS:-ON}" \
    -DKELVORA_BUILD_BENCH="${KELVORA_BUILD_TESTS:-ON}" >/dev/null
cmake --build "$build" -j"$(nproc)" >&2
echo "$build"
