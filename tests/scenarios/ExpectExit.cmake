# Runs CMD (a ;-list) and checks its exit code is CODE and that its stderr contains TEXT.
#   cmake -DCMD=... -DCODE=2 -DTEXT=... -P ExpectExit.cmake
include(${CMAKE_CURRENT_LIST_DIR}/FreshConfig.cmake)
kw_fresh_config()
execute_process(COMMAND ${CMD} RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_VARIABLE out)
if(NOT rc STREQUAL "${CODE}")
  message(FATAL_ERROR "exit code ${rc}, expected ${CODE}\nstderr:\n${err}")
endif()
if(DEFINED TEXT)
  string(FIND "${err}" "${TEXT}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "stderr does not say '${TEXT}':\n${err}")
  endif()
endif()
