# Debian's armhf (32-bit ARM with hardware floating point: a Raspberry Pi 2 and later on a
# 32-bit system).
set(TEVORAN_TRIPLE arm-linux-gnueabihf)
set(TEVORAN_PROCESSOR arm)
set(TEVORAN_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
