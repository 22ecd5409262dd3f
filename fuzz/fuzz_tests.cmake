# In the ordinary (g++) configuration: CTest builds the fuzz configuration in <build>/fuzz with
# clang (test Fuzz.Build), then runs every fuzz target for a short, bounded time on its seed
# corpus (tests Fuzz.<name>, label fuzz); any crash, sanitizer report or broken check fails it.
# The long campaigns are scripts/fuzz.sh.
set(TEVORAN_FUZZ_SECONDS 5 CACHE STRING "How long CTest runs each fuzz target, in seconds")
include(${CMAKE_CURRENT_LIST_DIR}/find_fuzz_compiler.cmake)
set(fuzz_build ${CMAKE_BINARY_DIR}/fuzz)

if(NOT TEVORAN_FUZZ_CXX)
  message(STATUS "The fuzz tests are skipped: ${TEVORAN_FUZZ_MISSING}")
  add_test(NAME Fuzz.Build COMMAND ${CMAKE_COMMAND} -E echo
           "skipped: ${TEVORAN_FUZZ_MISSING}")
  set_tests_properties(Fuzz.Build PROPERTIES LABELS fuzz SKIP_REGULAR_EXPRESSION "skipped:")
  return()
endif()

add_test(NAME Fuzz.Build
         COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR} -DBUILD=${fuzz_build}
                 -DCXX=${TEVORAN_FUZZ_CXX} -DGENERATOR=${CMAKE_GENERATOR}
                 -DWARNINGS_AS_ERRORS=${CMAKE_COMPILE_WARNING_AS_ERROR}
                 -P ${CMAKE_SOURCE_DIR}/fuzz/build_fuzzers.cmake)
set_tests_properties(Fuzz.Build PROPERTIES LABELS fuzz FIXTURES_SETUP fuzzers TIMEOUT 1200)

function(tevoran_fuzzer name layer)
  set(dictionary "")
  if(ARGC GREATER 2)
    set(dictionary -dict=${CMAKE_SOURCE_DIR}/fuzz/${ARGV2}.dict)
  endif()
  add_test(NAME Fuzz.${name}
           COMMAND ${CMAKE_COMMAND} -DFUZZER=${fuzz_build}/fuzz/${name}_fuzzer
                   -DCORPUS=${CMAKE_SOURCE_DIR}/fuzz/corpus/${name}
                   -DWORK=${fuzz_build}/runs/${name} -DSECONDS=${TEVORAN_FUZZ_SECONDS}
                   -DOPTIONS=${dictionary} -P ${CMAKE_SOURCE_DIR}/fuzz/run_fuzzer.cmake)
  set_tests_properties(Fuzz.${name} PROPERTIES LABELS fuzz FIXTURES_REQUIRED fuzzers TIMEOUT 300)
endfunction()

include(${CMAKE_SOURCE_DIR}/fuzz/targets.cmake)
