#!/usr/bin/env bash
# Builds everything and runs every test; then builds the tree again with clang, into
# build/clang, and runs its tests there too, all but the fuzz targets' (label fuzz), which the
# first tree's tests already build with clang and run; last, the arm64 and armhf cross builds
# and their tests under qemu-user, and the Windows x64 build and its tests under Wine
# (scripts/cross-test.sh).
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
ctest --test-dir build --output-on-failure -j2 "$@"
cmake -S . -B build/clang -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_COMPILE_WARNING_AS_ERROR="${TEVORAN_WARNINGS_AS_ERRORS:-OFF}" >/dev/null
cmake --build build/clang
ctest --test-dir build/clang --output-on-failure -j2 -LE fuzz "$@"

# The same tests for the boards' other architectures and for Windows, cross-built and run under
# qemu-user and Wine.
for arch in arm64 armhf win64; do
  scripts/cross-test.sh "$arch" "$@"
done
