# cmake -DSOURCE=<tree> -DBUILD=<dir> -DCXX=<clang++> -DGENERATOR=<generator>
#       [-DWARNINGS_AS_ERRORS=ON] -P build_fuzzers.cmake
# Configures the fuzz build when it is not there yet, then brings it up to date.
if(NOT EXISTS ${BUILD}/CMakeCache.txt)
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${BUILD} -G ${GENERATOR}
                          -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_BUILD_TYPE=RelWithDebInfo
                          -DTEVORAN_FUZZ=ON -DCMAKE_COMPILE_WARNING_AS_ERROR=${WARNINGS_AS_ERRORS}
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "configuring the fuzz build in ${BUILD} failed")
  endif()
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "building the fuzz targets in ${BUILD} failed")
endif()
