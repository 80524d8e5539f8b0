# The bot plays headless from the start menu to ENDING with a player's inputs, recording them:
# the run must end with exit code 0 and the ending's caption on the screen (checked in the state
# dump), and its recording, replayed, must give the same dump byte for byte. Prints the game
# time the play took and the wall time of the run.
#   cmake -DGAME=path/to/kindlewood -DENDING=EndingA -DCAPTION=REGEX -DOUT=folder -P BotPlay.cmake
include(${CMAKE_CURRENT_LIST_DIR}/FreshConfig.cmake)
file(MAKE_DIRECTORY "${OUT}")
file(REMOVE "${OUT}/play.json" "${OUT}/replay.json" "${OUT}/play.jsonl")
kw_fresh_config()
string(TIMESTAMP started "%s")
execute_process(COMMAND "${GAME}" --headless --bot ${ENDING} --record "${OUT}/play.jsonl" --dump-state "${OUT}/play.json"
                RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_VARIABLE out)
string(TIMESTAMP ended "%s")
math(EXPR wall "${ended} - ${started}")
file(WRITE "${OUT}/play.log" "${err}")
if(NOT rc EQUAL 0)
  string(REGEX MATCH "bot [^\n]*" why "${err}")
  message(FATAL_ERROR "the bot did not reach ${ENDING} (exit code ${rc}): ${why}\nthe play's log: ${OUT}/play.log")
endif()
string(REGEX MATCH "bot reached ${ENDING} at [0-9.]+ s of game time" reached "${err}")
if(reached STREQUAL "")
  message(FATAL_ERROR "the bot's run ended without saying it reached ${ENDING}\nthe play's log: ${OUT}/play.log")
endif()
message(STATUS "${reached} (${wall} s of wall time)")

# The caption's label, read straight from the dump's text (the dump is large for CMake's JSON).
file(READ "${OUT}/play.json" dump)
string(FIND "${dump}" "\"path\": \"GameSceneController/BlackBackGround/TextA\"" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the dump ${OUT}/play.json has no caption label")
endif()
string(SUBSTRING "${dump}" ${at} 4000 label)
string(REGEX MATCH "\"active\": ([a-z]+)" active "${label}")
string(REGEX MATCH "\"UiText\": {[^}]*\"text\": \"([^\"]*)\"" text "${label}")
set(text "${CMAKE_MATCH_1}")
if(NOT active STREQUAL "\"active\": true" OR NOT text MATCHES "${CAPTION}")
  message(FATAL_ERROR "the ending's caption is not on the screen: ${active}, text '${text}', expected '${CAPTION}'")
endif()

kw_fresh_config()
execute_process(COMMAND "${GAME}" --headless --replay "${OUT}/play.jsonl" --dump-state "${OUT}/replay.json"
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the replay of the bot's play: exit code ${rc}\n${err}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${OUT}/play.json" "${OUT}/replay.json" RESULT_VARIABLE same)
if(NOT same EQUAL 0)
  message(FATAL_ERROR "the replay's dump differs from the bot's play: ${OUT}/play.json ${OUT}/replay.json")
endif()
