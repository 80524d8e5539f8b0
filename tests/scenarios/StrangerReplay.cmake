# The stranger plays the forest headless for SECONDS of game time with a player's inputs,
# recording them; its recording, replayed, must give the same state dump byte for byte.
#   cmake -DGAME=path/to/kindlewood -DSEED=4 -DSECONDS=90 -DOUT=folder -P StrangerReplay.cmake
include(${CMAKE_CURRENT_LIST_DIR}/FreshConfig.cmake)
file(MAKE_DIRECTORY "${OUT}")
file(REMOVE "${OUT}/play.json" "${OUT}/replay.json" "${OUT}/play.jsonl")
kw_fresh_config()
execute_process(COMMAND "${GAME}" --headless --bot Stranger --seed ${SEED} --seconds ${SECONDS}
                        --record "${OUT}/play.jsonl" --dump-state "${OUT}/play.json"
                RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_VARIABLE out)
file(WRITE "${OUT}/play.log" "${err}")
if(NOT err MATCHES "stranger: [0-9.]+ s at [^\n]*Explore" OR NOT EXISTS "${OUT}/play.json")
  message(FATAL_ERROR "the stranger did not play (exit code ${rc}); the play's log: ${OUT}/play.log")
endif()
kw_fresh_config()
execute_process(COMMAND "${GAME}" --headless --replay "${OUT}/play.jsonl" --seconds ${SECONDS}
                        --dump-state "${OUT}/replay.json"
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT EXISTS "${OUT}/replay.json")
  message(FATAL_ERROR "the replay of the stranger's play wrote no dump (exit code ${rc})\n${err}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${OUT}/play.json" "${OUT}/replay.json" RESULT_VARIABLE same)
if(NOT same EQUAL 0)
  message(FATAL_ERROR "the replay's dump differs from the stranger's play: ${OUT}/play.json ${OUT}/replay.json")
endif()
