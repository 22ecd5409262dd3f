# A Windows build with Debian's MinGW-w64 cross compilers (packages g++-mingw-w64-<arch>-posix),
# for the toolchain files beside it, which set TEVORAN_TRIPLE and TEVORAN_PROCESSOR first. The
# posix thread model, for std::thread and std::mutex; everything linked statically (-static:
# libstdc++, libgcc and winpthread inside each .exe), so that a program needs no DLL but the
# system's. The tests run under Wine (cmake/wine-run.sh), in a Wine prefix of the build's own.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${TEVORAN_PROCESSOR})
set(CMAKE_C_COMPILER ${TEVORAN_TRIPLE}-gcc-posix)  # GoogleTest's project enables C too
set(CMAKE_CXX_COMPILER ${TEVORAN_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${TEVORAN_TRIPLE}-windres)
set(CMAKE_STRIP ${TEVORAN_TRIPLE}-strip)
set(CMAKE_OBJDUMP ${TEVORAN_TRIPLE}-objdump)
set(CMAKE_FIND_ROOT_PATH /usr/${TEVORAN_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# Where Wine keeps its Windows for this build: made on first use, under the build directory.
set(TEVORAN_WINEPREFIX ${CMAKE_BINARY_DIR}/wine CACHE PATH "The tests' Wine prefix")
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh ${TEVORAN_WINEPREFIX})
# The tests are listed when ctest runs, not after each link: a build for a target whose Wine
# is not installed here (32-bit) still builds.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
