# Sourced by the scripts beside it: installs what the build and the tests need when it is
# missing (as root on Debian, with apt-get), then configures and builds into build/.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

# clang builds the tree a second time (run-tests.sh); with its fuzzer runtime it builds the fuzz
# targets (fuzz/), which CTest runs briefly. faketime starts the door at a chosen time of day;
# groff-base renders the manual pages in doc/ for their test; telnetd is the real host of an
# end-to-end test.
packages=(cmake ninja-build g++ libgtest-dev libgmock-dev tmux python3 clang libclang-rt-14-dev
          faketime groff-base inetutils-telnetd)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
  else
    echo "Please install: ${missing[*]}" >&2
    exit 1
  fi
fi

# With TEVORAN_WARNINGS_AS_ERRORS=ON (as CI runs) a compiler warning fails the build.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_COMPILE_WARNING_AS_ERROR="${TEVORAN_WARNINGS_AS_ERRORS:-OFF}" >/dev/null
cmake --build build
