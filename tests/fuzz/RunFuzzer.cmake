# Runs one libFuzzer harness: every seed, then SECONDS of fuzzing. New inputs go to WORK, a
# finding (crash, leak, sanitizer report, failed check) to FINDINGS and fails the test.
#   cmake -DFUZZER=exe -DWORK=dir -DSEEDS="dir;dir" -DSECONDS=5 -DFINDINGS=dir -P RunFuzzer.cmake
file(MAKE_DIRECTORY ${WORK} ${FINDINGS})
set(seeds)
foreach(dir IN LISTS SEEDS)
  if(IS_DIRECTORY ${dir})
    list(APPEND seeds ${dir})
  endif()
endforeach()
execute_process(
  COMMAND ${FUZZER} -max_total_time=${SECONDS} -timeout=10 -rss_limit_mb=3072 -max_len=65536
          -print_final_stats=1 -artifact_prefix=${FINDINGS}/ ${WORK} ${seeds}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(REGEX MATCH "stat::number_of_executed_units: *[0-9]+" runs "${err}")
message(STATUS "${runs}")
if(NOT rc EQUAL 0)
  string(LENGTH "${err}" length)
  if(length GREATER 12000)
    math(EXPR from "${length} - 12000")
    string(SUBSTRING "${err}" ${from} 12000 err)
  endif()
  message(FATAL_ERROR "the fuzzer found a fault (exit ${rc}); the input is in ${FINDINGS}\n${err}")
endif()
