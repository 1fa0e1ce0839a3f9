# Runs PROGRAM with ARGS (a ;-list) and fails unless it exits with EXPECT and, when MESSAGE is
# given, says so on stderr.
separate_arguments(args UNIX_COMMAND "${ARGS}")
execute_process(COMMAND "${PROGRAM}" ${args} RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc STREQUAL "${EXPECT}")
  message(FATAL_ERROR "${PROGRAM} ${ARGS}: exit ${rc}, expected ${EXPECT}\n${err}")
endif()
if(DEFINED MESSAGE)
  string(FIND "${err}" "${MESSAGE}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${PROGRAM} ${ARGS}: stderr lacks '${MESSAGE}'\n${err}")
  endif()
endif()
