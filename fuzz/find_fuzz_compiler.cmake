# The clang that builds the fuzz targets: the first of clang++ and clang++-NN (newest first)
# that links a libFuzzer target with ASan and UBSan, that is whose runtime (Debian's
# libclang-rt-NN-dev) is installed. Sets TEVORAN_FUZZ_CXX to it (kept in the cache once found;
# -DTEVORAN_FUZZ_CXX=<clang++> chooses one), or leaves it empty and sets TEVORAN_FUZZ_MISSING to
# what is missing. Included by fuzz_tests.cmake; `cmake -P find_fuzz_compiler.cmake` prints the
# compiler (scripts/fuzz.sh) or what is missing, on standard error, and fails.
set(TEVORAN_FUZZ_MISSING "")
if(NOT TEVORAN_FUZZ_CXX)
  set(candidates clang++)
  foreach(version RANGE 30 14 -1)
    list(APPEND candidates clang++-${version})
  endforeach()
  set(probe_dir ${CMAKE_CURRENT_BINARY_DIR}/find_fuzz_compiler)
  if(CMAKE_SCRIPT_MODE_FILE)
    string(RANDOM suffix)
    set(probe_dir /tmp/tevoran-find-fuzz-compiler-${suffix})
  endif()
  file(WRITE ${probe_dir}/probe.cpp
       "#include <cstddef>\n#include <cstdint>\n"
       "extern \"C\" int LLVMFuzzerTestOneInput(const uint8_t*, std::size_t) { return 0; }\n")
  set(without_runtime "")
  foreach(candidate ${candidates})
    find_program(TEVORAN_FUZZ_CANDIDATE NAMES ${candidate})
    set(candidate_path ${TEVORAN_FUZZ_CANDIDATE})
    unset(TEVORAN_FUZZ_CANDIDATE CACHE)
    if(NOT candidate_path)
      continue()
    endif()
    execute_process(COMMAND ${candidate_path} -fsanitize=fuzzer,address,undefined
                            ${probe_dir}/probe.cpp -o ${probe_dir}/probe
                    RESULT_VARIABLE linked OUTPUT_QUIET ERROR_QUIET)
    if(linked EQUAL 0)
      set(TEVORAN_FUZZ_CXX ${candidate_path} CACHE FILEPATH
          "The clang++ that builds the fuzz targets (libFuzzer, ASan, UBSan)" FORCE)
      break()
    endif()
    execute_process(COMMAND ${candidate_path} -dumpversion OUTPUT_VARIABLE version
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    string(REGEX MATCH "^[0-9]+" major "${version}")
    list(APPEND without_runtime
         "${candidate_path} lacks its libFuzzer, ASan and UBSan runtimes (libclang-rt-${major}-dev)")
  endforeach()
  file(REMOVE_RECURSE ${probe_dir})
  if(NOT TEVORAN_FUZZ_CXX)
    if(without_runtime)
      list(JOIN without_runtime "; " found)
      set(TEVORAN_FUZZ_MISSING "no clang links a fuzz target: ${found}; scripts/setup.sh installs them")
    else()
      set(TEVORAN_FUZZ_MISSING "no clang++ or clang++-NN found: scripts/setup.sh installs clang and its libclang-rt-NN-dev")
    endif()
  endif()
endif()

if(CMAKE_SCRIPT_MODE_FILE)
  if(NOT TEVORAN_FUZZ_CXX)
    message(FATAL_ERROR "${TEVORAN_FUZZ_MISSING}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo ${TEVORAN_FUZZ_CXX})
endif()
