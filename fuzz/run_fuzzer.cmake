# cmake -DFUZZER=<binary> -DCORPUS=<seed dir> -DWORK=<scratch dir> -DSECONDS=<n>
#       [-DOPTIONS=<more libFuzzer options>] -P run_fuzzer.cmake
# One bounded run of a fuzz target from its seed corpus. What it finds goes into the scratch
# directory (the seed corpus in the tree stays as it is); a crashing input is saved there as
# crash-<hash> and named in the output.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/corpus)
execute_process(COMMAND ${FUZZER} -max_total_time=${SECONDS} -timeout=10 -rss_limit_mb=2048
                        -print_final_stats=1 -artifact_prefix=${WORK}/ ${OPTIONS}
                        ${WORK}/corpus ${CORPUS}
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${FUZZER} failed (${result}); the input is in ${WORK}")
endif()
