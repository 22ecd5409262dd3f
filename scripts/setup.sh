# Sourced by the scripts beside it: installs what the build and the tests need when it is
# missing (as root on Debian, with apt-get), then configures and builds into build/.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

# clang builds the tree a second time (run-tests.sh); with its fuzzer runtime it builds the fuzz
# targets (fuzz/), which CTest runs briefly. faketime starts the door at a chosen time of day;
# groff-base renders the manual pages in doc/ for their test; telnetd is the real host of an
# end-to-end test.
source scripts/install-missing.sh
install_missing cmake ninja-build g++ libgtest-dev libgmock-dev tmux python3 clang \
                faketime groff-base inetutils-telnetd
# The fuzzer, address and undefined-behaviour runtimes of the clang that package gave
# (libclang-rt-14-dev on Debian 12), which fuzz/find_fuzz_compiler.cmake looks for.
install_missing "libclang-rt-$(clang++ -dumpversion | cut -d. -f1)-dev"

# With TEVORAN_WARNINGS_AS_ERRORS=ON (as CI runs) a compiler warning fails the build.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_COMPILE_WARNING_AS_ERROR="${TEVORAN_WARNINGS_AS_ERRORS:-OFF}" >/dev/null
cmake --build build
