# 64-bit Windows (x64), Windows 7 and later.
set(TEVORAN_TRIPLE x86_64-w64-mingw32)
set(TEVORAN_PROCESSOR AMD64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-cross.cmake)
