# Replays a recorded play headless at the window size it was played in and checks that it ends
# where the play ended: the dump's head (time, frame, scene, burning time, package), the
# player's whole entry and the caption's text must be the same, byte for byte, as those kept
# from the play itself (EXPECTED); the caption must be the ending's.
#   cmake -DGAME=path/to/kindlewood -DRECORDING=play.jsonl -DWINDOW=1280x720 -DEXPECTED=play.expected
#         -DCAPTION=REGEX -DOUT=folder -P ReplayPlay.cmake
# With -DDUMP_OF_THE_PLAY=dump.json (the dump the recorded play wrote) it writes EXPECTED instead.
include(${CMAKE_CURRENT_LIST_DIR}/FreshConfig.cmake)

# The parts of a dump that tell where a play ended.
function(kw_play_summary dump_file out)
  file(READ "${dump_file}" dump)
  string(FIND "${dump}" "\"objects\"" objects)
  string(SUBSTRING "${dump}" 0 ${objects} head)
  string(FIND "${dump}" "\"path\": \"Player\"," player)
  string(FIND "${dump}" "\"path\": \"Player/" child)
  if(player EQUAL -1 OR child LESS player)
    message(FATAL_ERROR "${dump_file}: no player in the dump")
  endif()
  math(EXPR length "${child} - ${player}")
  string(SUBSTRING "${dump}" ${player} ${length} entry)
  string(FIND "${dump}" "\"path\": \"GameSceneController/BlackBackGround/TextA\"" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${dump_file}: no caption label in the dump")
  endif()
  string(SUBSTRING "${dump}" ${at} 4000 label)
  string(REGEX MATCH "\"UiText\": {[^}]*\"text\": \"([^\"]*)\"" text "${label}")
  set(${out} "${head}\n${entry}\ncaption: ${CMAKE_MATCH_1}\n" PARENT_SCOPE)
endfunction()

if(DEFINED DUMP_OF_THE_PLAY)
  kw_play_summary("${DUMP_OF_THE_PLAY}" kept)
  file(WRITE "${EXPECTED}" "${kept}")
  return()
endif()

file(MAKE_DIRECTORY "${OUT}")
file(REMOVE "${OUT}/replay.json")
kw_fresh_config()
execute_process(COMMAND "${GAME}" --headless --window ${WINDOW} --replay "${RECORDING}" --dump-state "${OUT}/replay.json"
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the replay: exit code ${rc}\n${err}")
endif()
kw_play_summary("${OUT}/replay.json" replayed)
file(WRITE "${OUT}/replay.summary" "${replayed}")
file(READ "${EXPECTED}" kept)
if(NOT replayed STREQUAL kept)
  message(FATAL_ERROR "the replay ends elsewhere than the play: compare ${OUT}/replay.summary with ${EXPECTED}")
endif()
string(REGEX MATCH "caption: ([^\n]*)" caption "${replayed}")
if(NOT CMAKE_MATCH_1 MATCHES "${CAPTION}")
  message(FATAL_ERROR "the replay ends without the ending's caption: '${CMAKE_MATCH_1}'")
endif()
