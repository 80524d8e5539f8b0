# The game keeps the player's things in the preference store under $XDG_CONFIG_HOME. Every game
# run of a scenario test starts from an empty store of its own, never the user's.
macro(kw_fresh_config)
  if(NOT DEFINED ENV{KW_TEST_CONFIG})
    message(FATAL_ERROR "KW_TEST_CONFIG is not set: the game would run on the user's preferences")
  endif()
  file(REMOVE_RECURSE "$ENV{KW_TEST_CONFIG}")
  file(MAKE_DIRECTORY "$ENV{KW_TEST_CONFIG}")
  set(ENV{XDG_CONFIG_HOME} "$ENV{KW_TEST_CONFIG}")
endmacro()
