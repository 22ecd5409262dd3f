# Fails when the course layer's test program pulled in an object of the serial driver, the door
# runtime (its terminal above all) or the layers above them: the course format must stand alone.
file(READ "${MAP}" map)
foreach(library tevoran_serial tevoran_runtime tevoran_records tevoran_golf tevoran_instructions
                tevoran_program holewright_program setwick_program)
  if(map MATCHES "lib${library}\\.a\\(([^)]+)\\)")
    message(FATAL_ERROR "the course layer links ${library}: ${CMAKE_MATCH_1}")
  endif()
endforeach()
string(REGEX MATCHALL "libtevoran_[a-z]+\\.a\\([^)]+\\)" members "${map}")
list(REMOVE_DUPLICATES members)
message(STATUS "course layer pulls in: ${members}")
