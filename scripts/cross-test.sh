#!/usr/bin/env bash
# scripts/cross-test.sh arm64|armhf|win64|win32 [ctest options]
# Cross-builds the tree for a board's architecture, as the release links the programs (static),
# into build/cross-<arch>, and runs its tests there under qemu-user: every unit and session
# test, then the end-to-end tests that start the built door alone under qemu, with a caller on a
# pseudo-terminal, a telnet socket or standard I/O, or the sysop in tmux (each reaches the main
# menu). Left to the native runs: those that also start the editor or setwick (started natively
# by path), and those that find the door's key waits in /proc (qemu's system calls are the
# host's, not the target's). GoogleTest is built for the target from the sources Debian's googletest
# package ships (/usr/src/googletest): nothing but packages of this machine's architecture.
#
# win64 and win32: the Windows build with MinGW-w64 (cmake/toolchain-win64.cmake, -win32), its
# unit and session tests under Wine, headless, in a Wine prefix of the build's own
# (build/cross-<arch>/wine, made on first use: cmake/wine-run.sh); the tests of Linux itself are
# left out of that build (TEVORAN_LINUX_TESTS in CMakeLists.txt); then the built door end to end
# (tests/e2e/wine_door_e2e.py: local mode in tmux, a caller on COM1). win32's tests need 32-bit Wine
# (wine32:i386, a foreign architecture this machine does not add on its own): without it win32
# is built and its tests listed as not run.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

arch=${1:-}
case "$arch" in
  arm64) compiler=g++-aarch64-linux-gnu ;;
  armhf) compiler=g++-arm-linux-gnueabihf ;;
  win64) compiler=g++-mingw-w64-x86-64-posix ;;
  win32) compiler=g++-mingw-w64-i686-posix ;;
  *) echo "usage: scripts/cross-test.sh arm64|armhf|win64|win32 [ctest options]" >&2; exit 2 ;;
esac
shift

source scripts/install-missing.sh
if [[ "$arch" == win* ]]; then
  install_missing cmake ninja-build "$compiler" wine wine64 googletest python3 tmux
  build=build/cross-$arch
  started=$SECONDS
  cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="cmake/toolchain-$arch.cmake" \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTEVORAN_STATIC=ON \
        -DTEVORAN_GTEST_SOURCE=/usr/src/googletest \
        -DCMAKE_COMPILE_WARNING_AS_ERROR="${TEVORAN_WARNINGS_AS_ERRORS:-OFF}" >/dev/null
  cmake --build "$build"
  echo "cross-test.sh $arch: built in $((SECONDS - started)) s"
  if [ "$arch" = win32 ] && ! dpkg-query -W -f='${Status}' wine32:i386 2>/dev/null |
                             grep -q "install ok installed"; then
    echo "cross-test.sh win32: built; its tests not run: 32-bit Wine (wine32:i386) is not" \
         "installed (dpkg --add-architecture i386, then apt-get install wine32:i386)"
    exit 0
  fi
  started=$SECONDS
  # The Wine prefix made before the tests start, so that its first-use set-up is not timed
  # against the first test (cmake/wine-run.sh makes it under a lock all the same).
  cmake/wine-run.sh "$PWD/$build/wine" cmd /c exit
  echo "cross-test.sh $arch: Wine prefix ready in $((SECONDS - started)) s"
  started=$SECONDS
  ctest --test-dir "$build" --output-on-failure -j4 "$@"
  echo "cross-test.sh $arch: tests under Wine in $((SECONDS - started)) s"
  # The built door end to end: in local mode in tmux, and with a caller on COM1 (a pty).
  started=$SECONDS
  tests/e2e/wine_door_e2e.py "$build"
  echo "cross-test.sh $arch: the door end to end under Wine in $((SECONDS - started)) s"
  exit 0
fi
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
