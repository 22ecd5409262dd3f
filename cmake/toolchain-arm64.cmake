# Debian's arm64 (64-bit ARM: a Raspberry Pi 3 and later on a 64-bit system).
set(TEVORAN_TRIPLE aarch64-linux-gnu)
set(TEVORAN_PROCESSOR aarch64)
set(TEVORAN_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
