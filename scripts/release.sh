#!/usr/bin/env bash
# scripts/release.sh: the release, from the committed tree (HEAD), into dist/:
#   tevoran-<version>-linux-<arch>.tar.gz  a game directory tevoran-<version>/ ready to play
#                                          (node 1 a local game: ./tevoran 1)
#   tevoran_<version>_<arch>.deb           the programs in /usr/games, the demo course as data
# for amd64, arm64 and armhf, the programs linked statically (one binary runs on any Linux of its
# architecture), armhf with 64-bit time_t and file offsets; and
#   tevoran-<version>-windows-<arch>.zip   the same game directory for Windows (tevoran 1 in a
#                                          console window), the manual in CR LF
# for x64 and x86, cross-built with MinGW-w64, importing no DLL but the system's. The version is
# the line in VERSION.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

architectures=(amd64 arm64 armhf)
# Debian architecture: cross compiler package, toolchain file, readelf's machine name.
declare -A compiler=([amd64]=g++ [arm64]=g++-aarch64-linux-gnu [armhf]=g++-arm-linux-gnueabihf)
declare -A toolchain=([amd64]= [arm64]=cmake/toolchain-arm64.cmake
                      [armhf]=cmake/toolchain-armhf.cmake)
declare -A machine=([amd64]="X86-64" [arm64]="AArch64" [armhf]="ARM")
# Windows: toolchain file, cross compiler package, objdump's file format.
windows_architectures=(x64 x86)
toolchain+=([x64]=cmake/toolchain-win64.cmake [x86]=cmake/toolchain-win32.cmake)
compiler+=([x64]=g++-mingw-w64-x86-64-posix [x86]=g++-mingw-w64-i686-posix)
declare -A pe_format=([x64]=pei-x86-64 [x86]=pei-i386)
declare -A objdump=([x64]=x86_64-w64-mingw32-objdump [x86]=i686-w64-mingw32-objdump)
# The DLLs a Windows program may import: the system's own, present on every Windows the door
# runs on (winmm for the timer resolution the pauses ask for; the C runtime msvcrt.dll, or the
# universal one through its api-ms-win-crt sets).
allowed_dlls='^(kernel32|user32|ws2_32|advapi32|winmm|msvcrt|ucrtbase|api-ms-win-[a-z0-9-]+)\.dll$'

fail() { echo "release.sh: $*" >&2; exit 1; }

git rev-parse --verify -q HEAD >/dev/null || fail "not a git tree with a commit"
[ -z "$(git status --porcelain --untracked-files=no)" ] ||
  echo "release.sh: uncommitted changes are left out; the release is built from HEAD" >&2

source scripts/install-missing.sh
install_missing cmake ninja-build "${compiler[@]}" zip
command -v dpkg-deb >/dev/null || fail "dpkg-deb is missing (package dpkg)"

# The committed tree alone, in a directory of its own: nothing built or left over goes in.
work=dist/.work
rm -rf "$work"
mkdir -p "$work/source"
git archive HEAD | tar -x -C "$work/source"
source=$work/source
[ -s "$source/VERSION" ] ||
  fail "no VERSION committed at the tree's root: it holds the version, e.g. 1.0"
version=$(head -n 1 "$source/VERSION" | tr -d '\r')
[[ "$version" =~ ^[0-9][0-9A-Za-z.+~]*$ ]] || fail "VERSION holds '$version', not a version"
for file in doc/Tevoran.doc doc/tevoran.6 doc/holewright.6 doc/setwick.8; do
  [ -f "$source/$file" ] || fail "$file is not committed"
done
rm -f dist/tevoran-*.tar.gz dist/tevoran_*.deb dist/tevoran-*.zip

# RelWithDebInfo is -O2: gcc 12 at -O3 warns falsely (-Wrestrict) inside libstdc++'s string
# concatenation; a warning fails the build. The programs are stripped when installed.
build_one() {
  local arch=$1 build=$work/build-$1 stage=$work/stage-$1
  local options=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTEVORAN_TESTS=OFF
                 -DTEVORAN_STATIC=ON -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
                 -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=games
                 -DTEVORAN_DATADIR=share/games/tevoran)
  if [ -n "${toolchain[$arch]}" ]; then
    options+=(-DCMAKE_TOOLCHAIN_FILE="$PWD/$source/${toolchain[$arch]}")
  else
    options+=(-DCMAKE_CXX_COMPILER=g++)
  fi
  cmake -S "$source" -B "$build" "${options[@]}" >/dev/null
  cmake --build "$build" >"$work/build-$arch.log" 2>&1 ||
    { cat "$work/build-$arch.log"; fail "$arch: the build failed"; }
  if grep -q "warning:" "$work/build-$arch.log"; then
    cat "$work/build-$arch.log"; fail "$arch: the build warned"
  fi
  DESTDIR="$PWD/$stage" cmake --install "$build" --strip >/dev/null
}

# Each program of the architecture asked for and with no shared library: no dynamic section
# and no interpreter.
check_linking() {
  local arch=$1 program header
  shift
  for program in "$@"; do
    header=$(readelf -h "$program")
    grep -q "Machine: *.*${machine[$arch]}" <<<"$header" ||
      fail "$program is not built for $arch: $(grep Machine <<<"$header")"
    if [ "$arch" = armhf ]; then
      grep -q "hard-float ABI" <<<"$header" || fail "$program is not built for hard float"
    fi
    readelf -d "$program" | grep -q "There is no dynamic section" ||
      fail "$program is linked with shared libraries: $(readelf -d "$program" | grep NEEDED)"
    ! readelf -l "$program" | grep -q "INTERP" || fail "$program asks for a dynamic loader"
    echo "  $(basename "$program"): ${machine[$arch]}, statically linked" \
         "(readelf: no dynamic section, no interpreter)"
  done
}

# The programs' own version, where they can run here (this machine's architecture).
check_version() {
  local program out
  for program in "$@"; do
    out=$("$program" --version </dev/null 2>&1) || fail "$program --version failed: $out"
    [ "$out" = "$(basename "$program") $version" ] ||
      fail "$program --version says '$out', VERSION says $version"
  done
}

make_deb() {
  local arch=$1 stage=$work/stage-$1 deb=dist/tevoran_${version}_$1.deb
  local root=$work/deb-$arch
  rm -rf "$root"
  cp -a "$stage" "$root"
  gzip -9n "$root"/usr/share/man/man*/*
  mkdir -p "$root/DEBIAN"
  (cd "$root" && find usr -type f -print0 | sort -z | xargs -0 md5sum) > "$root/DEBIAN/md5sums"
  cat > "$root/DEBIAN/control" <<EOF
Package: tevoran
Version: $version
Architecture: $arch
Maintainer: The Tevoran developers <tevoran@invalid>
Section: games
Priority: optional
Installed-Size: $(du -sk --exclude=DEBIAN "$root" | cut -f1)
Description: miniature golf door game for bulletin-board systems
 Callers of a BBS play nine-hole courses of miniature golf in ANSI colour:
 tevoran is the door, holewright the course editor, setwick writes a node's
 configuration. The demo course is in /usr/share/games/tevoran/demo; copy it
 into the game directory (see /usr/share/doc/tevoran/Tevoran.doc).
EOF
  dpkg-deb --root-owner-group -Zxz --build "$root" "$deb" >/dev/null
}

make_archive() {
  local arch=$1 stage=$work/stage-$1 name=tevoran-$version
  local top=$work/archive-$arch/$name
  rm -rf "$work/archive-$arch"
  mkdir -p "$top"
  cp "$stage"/usr/games/* "$stage"/usr/share/games/tevoran/demo/* "$top"/
  cp "$stage"/usr/share/doc/tevoran/Tevoran.doc "$stage"/usr/share/man/man*/* "$top"/
  cp -r "$stage"/usr/share/doc/tevoran/examples "$top"/
  # Node 1 plays a local game at once: ./tevoran 1 in the directory.
  cp "$top"/examples/local-console/* "$top"/
  tar -C "$work/archive-$arch" --owner=0 --group=0 --numeric-owner --sort=name \
      -czf "dist/$name-linux-$arch.tar.gz" "$name"
}

# Each Windows program of the architecture asked for, importing the system's DLLs alone: the
# C++ run-time, libgcc and winpthread are linked in (cmake/mingw-cross.cmake).
check_imports() {
  local arch=$1 program dll dlls
  shift
  for program in "$@"; do
    "${objdump[$arch]}" -f "$program" | grep -q "file format ${pe_format[$arch]}" ||
      fail "$program is not built for Windows $arch: $("${objdump[$arch]}" -f "$program" |
                                                        grep 'file format')"
    dlls=$("${objdump[$arch]}" -p "$program" | sed -n 's/^\s*DLL Name: //p')
    [ -n "$dlls" ] || fail "$program imports no DLL: not a Windows program as built here"
    for dll in $dlls; do
      grep -Eqi "$allowed_dlls" <<<"$dll" ||
        fail "$program imports $dll, which Windows does not ship: link it in (-static)"
    done
    echo "  $(basename "$program"): ${pe_format[$arch]}, imports" $dlls
  done
}

# The x64 programs' own version under Wine, where it is installed (the x86 ones need 32-bit
# Wine), in a Wine prefix of the release's own. A console program prints CR LF.
check_windows_version() {
  local program out
  if ! command -v wine >/dev/null; then
    echo "  (no Wine here: the Windows programs' --version is not checked)"
    return
  fi
  for program in "$@"; do
    out=$(cmake/wine-run.sh "$PWD/$work/wine" "$program" --version </dev/null 2>&1 | tr -d '\r') ||
      fail "$program --version failed under Wine: $out"
    [ "$out" = "$(basename "$program" .exe) $version" ] ||
      fail "$program --version says '$out' under Wine, VERSION says $version"
  done
  WINEPREFIX="$PWD/$work/wine" wineserver --wait  # gone before the work directory is removed
  echo "  --version under Wine: $version"
}

# The game directory of the Linux archive, for Windows: the programs, the demo course, the
# manual and the examples' README in CR LF (Notepad's line ends), the example configurations
# (CR LF already), node 1 a local game.
make_zip() {
  local arch=$1 stage=$work/stage-$1 name=tevoran-$version file
  local top=$work/zip-$arch/$name
  rm -rf "$work/zip-$arch"
  mkdir -p "$top"
  cp "$stage"/usr/games/*.exe "$stage"/usr/share/games/tevoran/demo/* "$top"/
  cp -r "$stage"/usr/share/doc/tevoran/examples "$top"/
  sed 's/\r$//; s/$/\r/' "$stage"/usr/share/doc/tevoran/Tevoran.doc > "$top"/Tevoran.doc
  for file in "$top"/examples/README; do
    sed -i 's/\r$//; s/$/\r/' "$file"
  done
  cp "$top"/examples/local-console/* "$top"/
  rm -f "dist/$name-windows-$arch.zip"
  (cd "$work/zip-$arch" && find "$name" -print | LC_ALL=C sort |
     zip -q -X -D -@ "$OLDPWD/dist/$name-windows-$arch.zip")
}

for arch in "${architectures[@]}"; do
  echo "== $arch"
  build_one "$arch"
  check_linking "$arch" "$work/stage-$arch"/usr/games/*
  if [ "$arch" = amd64 ]; then check_version "$work/stage-$arch"/usr/games/*; fi
  make_deb "$arch"
  make_archive "$arch"
done

windows_built=()
for arch in "${windows_architectures[@]}"; do
  echo "== windows-$arch"
  build_one "$arch"
  check_imports "$arch" "$work/stage-$arch"/usr/games/*.exe
  if [ "$arch" = x64 ]; then check_windows_version "$work/stage-$arch"/usr/games/*.exe; fi
  make_zip "$arch"
  windows_built+=("$arch")
done

rm -rf "$work"
for arch in "${architectures[@]}"; do
  echo
  echo "== dist/tevoran-$version-linux-$arch.tar.gz"
  tar -tvzf "dist/tevoran-$version-linux-$arch.tar.gz"
  echo
  echo "== dist/tevoran_${version}_$arch.deb"
  dpkg-deb --field "dist/tevoran_${version}_$arch.deb" Package Version Architecture Installed-Size
  dpkg-deb --contents "dist/tevoran_${version}_$arch.deb"
done
for arch in "${windows_built[@]}"; do
  echo
  echo "== dist/tevoran-$version-windows-$arch.zip"
  unzip -l "dist/tevoran-$version-windows-$arch.zip"
done
