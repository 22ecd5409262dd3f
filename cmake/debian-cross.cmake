# A cross build with one of Debian's cross compilers (package g++-<triple>), for the toolchain
# files beside it, which set TEVORAN_TRIPLE, TEVORAN_PROCESSOR and TEVORAN_QEMU first. The
# target's libraries come from /usr/<triple>; its tests run under qemu-user.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${TEVORAN_PROCESSOR})
set(CMAKE_C_COMPILER ${TEVORAN_TRIPLE}-gcc)  # GoogleTest's project enables C too
set(CMAKE_CXX_COMPILER ${TEVORAN_TRIPLE}-g++)
set(CMAKE_STRIP ${TEVORAN_TRIPLE}-strip)
set(CMAKE_FIND_ROOT_PATH /usr/${TEVORAN_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR ${TEVORAN_QEMU} -L /usr/${TEVORAN_TRIPLE})
