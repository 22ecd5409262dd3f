# A manual page as man renders it, with every groff warning on: any word from groff fails.
#   cmake -DGROFF=<groff> -DPAGE=<page> -P check_manual_page.cmake
if(NOT GROFF)
  message(FATAL_ERROR "groff is not installed (scripts/setup.sh installs groff-base)")
endif()
execute_process(COMMAND ${GROFF} -man -ww -z ${PAGE}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT out STREQUAL "" OR NOT err STREQUAL "")
  message(FATAL_ERROR "groff -man -ww -z ${PAGE} (exit ${status}):\n${out}${err}")
endif()
