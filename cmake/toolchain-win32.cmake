# 32-bit Windows (x86): the older board machines, and 64-bit Windows through WoW64.
set(TEVORAN_TRIPLE i686-w64-mingw32)
set(TEVORAN_PROCESSOR x86)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-cross.cmake)
