# How the native game's code is optimised in an optimised build (RelWithDebInfo, Release):
# - the engine, the game, Box2D and the executable at -O3 (RelWithDebInfo alone would give -O2);
# - with GCC, link-time optimisation of the game's executable across all of them: they are
#   compiled with GCC's intermediate code beside the machine code ("fat" objects), and the
#   executable is optimised as one program at its link (so is the frame probe, which measures
#   the game's frame). Every other program that links them (the tests, the other benchmarks)
#   links their machine code as it is, without that cost.
# Neither changes a result: no flag here lets the compiler reorder floating-point arithmetic,
# and x86-64 without -march has no fused multiply-add to contract into. The sanitised Clang
# build, the fuzzers and the browser build (web/WebBuild.cmake has its own) are left as they are.

set(kw_lto_default OFF)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT KW_SANITIZE AND NOT KW_FUZZ AND NOT EMSCRIPTEN
   AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo)$")
  set(kw_lto_default ON)
endif()
option(KW_LTO "Optimise the game's executable across the engine, the game and Box2D at its link (GCC)"
       ${kw_lto_default})
# The link's own parallel jobs, on top of the build's: keep the two within what the build may use.
# One such link runs at a time (Ninja's pool kw_lto_link).
set(KW_LTO_JOBS 2 CACHE STRING "Parallel jobs of the game's link-time optimisation")

if(KW_LTO)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    message(FATAL_ERROR "KW_LTO is made for GCC; configure with -DKW_LTO=OFF for ${CMAKE_CXX_COMPILER_ID}")
  endif()
  include(CheckIPOSupported)
  check_ipo_supported(RESULT kw_lto_supported OUTPUT kw_lto_error LANGUAGES CXX)
  if(NOT kw_lto_supported)
    message(WARNING "no link-time optimisation here (${kw_lto_error}); the game is linked without it")
    set(KW_LTO OFF)
  endif()
endif()

# Only the executables marked by kw_optimised_executable are optimised at their link: GCC's linker
# plugin would optimise every link that meets a fat object unless told not to.
if(KW_LTO)
  set_property(GLOBAL APPEND PROPERTY JOB_POOLS kw_lto_link=1)
  add_link_options("$<IF:$<BOOL:$<TARGET_PROPERTY:KW_LINK_TIME_OPTIMISED>>,-flto=${KW_LTO_JOBS},-fno-lto>")
endif()

# A library of the game: -O3, and with its intermediate code for the game's link.
function(kw_optimised_library target)
  target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo>:-O3>)
  if(KW_LTO)
    target_compile_options(${target} PRIVATE -flto -ffat-lto-objects)
  endif()
endfunction()

# An executable of the game's code: -O3, optimised at its link; its own sources are needed by no
# other link.
function(kw_optimised_executable target)
  target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo>:-O3>)
  if(KW_LTO)
    target_compile_options(${target} PRIVATE -flto -fno-fat-lto-objects)
    set_target_properties(${target} PROPERTIES KW_LINK_TIME_OPTIMISED ON JOB_POOL_LINK kw_lto_link)
  endif()
endfunction()
