# Box2D for the desktop: Debian's source of the version libbox2d-dev installs, fetched into the
# build folder by scripts/box2d-source.sh and compiled here as a static library, optimised in
# every build type and unsanitised like the build's tools, with a timer that reads no clock
# (cmake/box2d/StillTimer.cpp) and the patches of cmake/box2d. Where the source cannot be had,
# Debian's shared libbox2d is linked instead: the same results, a slower step. Either way the
# target is box2d::box2d.

set(KW_BOX2D_SOURCE_DIR ${CMAKE_BINARY_DIR}/box2d-source)
execute_process(COMMAND env SUDO=-n bash ${PROJECT_SOURCE_DIR}/scripts/box2d-source.sh ${KW_BOX2D_SOURCE_DIR}
                RESULT_VARIABLE kw_box2d_fetched ERROR_VARIABLE kw_box2d_fetch_error)
set(kw_box2d_root ${KW_BOX2D_SOURCE_DIR}/box2d)

if(kw_box2d_fetched EQUAL 0 AND EXISTS ${kw_box2d_root}/src/dynamics/b2_world.cpp)
  # Our patches of Box2D's inner loops (cmake/box2d/*.patch), each applied once to the fetched
  # source. They change no result: one that does not apply leaves the source as Debian has it.
  # (After editing a patch, remove the build folder's box2d-source to fetch it anew.)
  file(GLOB kw_box2d_patches ${PROJECT_SOURCE_DIR}/cmake/box2d/*.patch)
  foreach(kw_patch ${kw_box2d_patches})
    execute_process(COMMAND patch -p1 -R -f -s --dry-run -i ${kw_patch} WORKING_DIRECTORY ${kw_box2d_root}
                    RESULT_VARIABLE kw_patched OUTPUT_QUIET ERROR_QUIET)
    if(NOT kw_patched EQUAL 0)
      execute_process(COMMAND patch -p1 -N -f -s --dry-run -i ${kw_patch} WORKING_DIRECTORY ${kw_box2d_root}
                      RESULT_VARIABLE kw_patch_fits OUTPUT_QUIET ERROR_QUIET)
      if(kw_patch_fits EQUAL 0)
        execute_process(COMMAND patch -p1 -N -f -s -i ${kw_patch} WORKING_DIRECTORY ${kw_box2d_root}
                        RESULT_VARIABLE kw_patch_fits OUTPUT_QUIET ERROR_QUIET)
      endif()
      if(NOT kw_patch_fits EQUAL 0)
        message(WARNING "Box2D: ${kw_patch} does not apply to this source; built without it (the same results, a slower step)")
      endif()
    endif()
  endforeach()
  file(GLOB_RECURSE kw_box2d_sources ${kw_box2d_root}/src/*.cpp)
  list(FILTER kw_box2d_sources EXCLUDE REGEX "/common/b2_timer\\.cpp$")
  add_library(kw_box2d STATIC ${kw_box2d_sources} ${PROJECT_SOURCE_DIR}/cmake/box2d/StillTimer.cpp)
  target_include_directories(kw_box2d SYSTEM PUBLIC ${kw_box2d_root}/include PRIVATE ${kw_box2d_root}/src)
  # Neither the sanitizers nor the fuzzers' coverage of our own code: Box2D is not under test.
  set_target_properties(kw_box2d PROPERTIES COMPILE_OPTIONS "" CXX_STANDARD 11
                                            CXX_VISIBILITY_PRESET hidden)
  target_compile_options(kw_box2d PRIVATE $<$<CONFIG:Debug>:-O2>)
  add_library(box2d::box2d ALIAS kw_box2d)
else()
  string(STRIP "${kw_box2d_fetch_error}" kw_box2d_fetch_error)
  message(WARNING "Box2D: ${kw_box2d_fetch_error}\n"
                  "Linking Debian's shared libbox2d instead, whose step reads the clock some eighty times: "
                  "run scripts/box2d-source.sh ${KW_BOX2D_SOURCE_DIR} and configure again for the faster one.")
  find_package(box2d 2.4 REQUIRED)
endif()
