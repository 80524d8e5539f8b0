# Box2D for the desktop: Debian's source of the version libbox2d-dev installs, fetched into the
# build folder by scripts/box2d-source.sh and compiled here as a static library, optimised in
# every build type and unsanitised like the build's tools, with a timer that reads no clock
# (cmake/box2d/StillTimer.cpp). Where the source cannot be had, Debian's shared libbox2d is
# linked instead: the same results, a slower step. Either way the target is box2d::box2d.

set(KW_BOX2D_SOURCE_DIR ${CMAKE_BINARY_DIR}/box2d-source)
execute_process(COMMAND env SUDO=-n bash ${PROJECT_SOURCE_DIR}/scripts/box2d-source.sh ${KW_BOX2D_SOURCE_DIR}
                RESULT_VARIABLE kw_box2d_fetched ERROR_VARIABLE kw_box2d_fetch_error)
set(kw_box2d_root ${KW_BOX2D_SOURCE_DIR}/box2d)

if(kw_box2d_fetched EQUAL 0 AND EXISTS ${kw_box2d_root}/src/dynamics/b2_world.cpp)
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
