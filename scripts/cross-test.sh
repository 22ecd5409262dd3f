#!/usr/bin/env bash
# scripts/cross-test.sh arm64|armhf [ctest options]
# Cross-builds the tree for a board's architecture, as the release links the programs (static),
# into build/cross-<arch>, and runs its tests there under qemu-user: every unit and session
# test, then the end-to-end tests that start the built door alone under qemu, with a caller on a
# pseudo-terminal, a telnet socket or standard I/O, or the sysop in tmux (each reaches the main
# menu). Left to the native runs: those that also start the editor or setwick (started natively
# by path), and those that find the door's key waits in /proc (qemu's system calls are the
# host's, not the target's). GoogleTest is built for the target from the sources Debian's googletest
# package ships (/usr/src/googletest): nothing but packages of this machine's architecture.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

arch=${1:-}
case "$arch" in
  arm64) compiler=g++-aarch64-linux-gnu ;;
  armhf) compiler=g++-arm-linux-gnueabihf ;;
  *) echo "usage: scripts/cross-test.sh arm64|armhf [ctest options]" >&2; exit 2 ;;
esac
shift

source scripts/install-missing.sh
install_missing cmake ninja-build "$compiler" qemu-user googletest tmux python3

build=build/cross-$arch
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="cmake/toolchain-$arch.cmake" \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTEVORAN_STATIC=ON \
      -DTEVORAN_GTEST_SOURCE=/usr/src/googletest \
      -DCMAKE_COMPILE_WARNING_AS_ERROR="${TEVORAN_WARNINGS_AS_ERRORS:-OFF}" >/dev/null
cmake --build "$build"

# The door started through StartDoor or kDoorCommand (tests/e2e/door_process.h), under qemu.
door_under_qemu='^(DoorOnAPseudoTerminal|DoorOnATelnetSocket|DoorTelnetHandle|DoorOnStandardIo'
door_under_qemu+='|DoorOnADevicePath|DoorInUtf8|DoorInTmux|ChatInTmux|CallEnd)\.'
door_under_qemu+='|/(DoorCrash|CallEndBySignal)\.'
ctest --test-dir "$build" --output-on-failure -j4 -LE e2e "$@"
ctest --test-dir "$build" --output-on-failure -j4 -L e2e -R "$door_under_qemu" "$@"
