# The browser build (emscripten): configured by scripts/build-web.sh as
#   emcmake cmake -S . -B build-web/game -DKW_WEB_DEPS=<deps> -DKW_WEB_GENERATED=<native generated dir>
# The header-only libraries come from Debian's packages, the wrapped ones from emscripten
# (GLFW, OpenAL, WebGL 2) and from the wasm builds of Debian's sources in KW_WEB_DEPS.

set(KW_WEB_DEPS "" CACHE PATH "Where scripts/web-deps.sh built Box2D, Recast/Detour, libvorbis and FreeType for wasm")
set(KW_WEB_GENERATED "" CACHE PATH "The art and sounds the native generators wrote")
set(KW_WEB_FONT "" CACHE FILEPATH "The font the page ships")
if(NOT KW_WEB_DEPS OR NOT KW_WEB_GENERATED)
  message(FATAL_ERROR "the browser build needs KW_WEB_DEPS and KW_WEB_GENERATED (make web sets them)")
endif()

# Pieces of C++20 that emscripten's libc++ lacks; see the headers.
include_directories(BEFORE SYSTEM ${PROJECT_SOURCE_DIR}/web/compat)

# Debian's header-only libraries, seen through a folder of their own: all of /usr/include
# would bring the host's C library in.
set(kw_web_headers ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${kw_web_headers})
foreach(link nlohmann:/usr/include/nlohmann glm:/usr/include/glm stb_image.h:/usr/include/stb/stb_image.h
        stb_image_write.h:/usr/include/stb/stb_image_write.h)
  string(REPLACE ":" ";" parts ${link})
  list(GET parts 0 name)
  list(GET parts 1 target)
  if(NOT EXISTS ${target})
    message(FATAL_ERROR "${target} is missing (scripts/debian-packages.txt installs it)")
  endif()
  file(CREATE_LINK ${target} ${kw_web_headers}/${name} SYMBOLIC)
endforeach()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${kw_web_headers})
add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm SYSTEM INTERFACE ${kw_web_headers})

# C++ exceptions carry DataErrors: as WebAssembly exceptions (emscripten ships its libc++ built
# for them too), which spare the JavaScript round trip the emulated ones wrap around every call
# that may throw. Link-time optimisation across the engine and the game makes the wasm smaller
# still; so does a last -Oz round of binaryen's at the link (kw_web_app), without the slower
# code LLVM's -Oz would make.
set(kw_web_flags -fwasm-exceptions -flto)
add_compile_options(${kw_web_flags})
add_link_options(${kw_web_flags})

set(KW_NAV_STRAIGHT_LINES OFF)
if(NOT EXISTS ${KW_WEB_DEPS}/prefix/lib/libDetour.a)
  set(KW_NAV_STRAIGHT_LINES ON)
  message(WARNING "no Recast/Detour for wasm in ${KW_WEB_DEPS}: the browser build's agents walk straight lines")
endif()

# Called by engine/CMakeLists.txt in place of finding the desktop libraries.
function(kw_web_engine_libraries)
  add_library(kw_web_stb STATIC ${PROJECT_SOURCE_DIR}/web/StbLibrary.cpp)
  target_include_directories(kw_web_stb SYSTEM PRIVATE ${kw_web_headers})
  add_library(kw_engine_libraries INTERFACE)
  target_include_directories(kw_engine_libraries SYSTEM INTERFACE ${kw_web_headers} ${KW_WEB_DEPS}/prefix/include
                             ${KW_WEB_DEPS}/prefix/include/freetype2)
  target_link_libraries(kw_engine_libraries INTERFACE kw_web_stb ${KW_WEB_DEPS}/prefix/lib/libbox2d.a
                        ${KW_WEB_DEPS}/prefix/lib/libvorbisfile.a ${KW_WEB_DEPS}/prefix/lib/libvorbis.a
                        ${KW_WEB_DEPS}/prefix/lib/libogg.a ${KW_WEB_DEPS}/prefix/lib/libfreetype.a)
  if(KW_NAV_STRAIGHT_LINES)
    target_compile_definitions(kw_engine_libraries INTERFACE KW_NAV_STRAIGHT_LINES)
  else()
    target_include_directories(kw_engine_libraries SYSTEM INTERFACE ${KW_WEB_DEPS}/prefix/include/recastnavigation)
    target_link_libraries(kw_engine_libraries INTERFACE ${KW_WEB_DEPS}/prefix/lib/libDetourCrowd.a
                          ${KW_WEB_DEPS}/prefix/lib/libDetour.a ${KW_WEB_DEPS}/prefix/lib/libRecast.a)
  endif()
  target_link_options(kw_engine_libraries INTERFACE -sUSE_GLFW=3 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
                      -lopenal -lhtml5)
endfunction()

# The page's files: kindlewood.js and .wasm from emcc, kindlewood.data with the assets, the
# generated art and sounds and the font (web/make-site.py lays out the site with our own page).
function(kw_web_app target)
  target_link_options(${target} PRIVATE
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sENVIRONMENT=web -sBINARYEN_EXTRA_PASSES=-Oz
    -sEXPORTED_FUNCTIONS=_main,_kw_web_state_dump,_kw_web_element_center,_kw_web_frame_ms,_kw_web_audio_state
    -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString,allocateUTF8,FS -lidbfs.js
    "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets@/assets"
    "SHELL:--preload-file ${KW_WEB_GENERATED}@/generated"
    "SHELL:--preload-file ${KW_WEB_FONT}@/font/kindlewood.ttf")
  # The data file is made at the link: it is linked again when a packed file changes (the
  # lists are looked at again by every build).
  file(GLOB_RECURSE packed CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/* ${KW_WEB_GENERATED}/*)
  set_target_properties(${target} PROPERTIES SUFFIX ".js" LINK_DEPENDS "${packed};${KW_WEB_FONT}")
endfunction()
