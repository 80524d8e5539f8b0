# Fails when a file reaches across the layers:
#   - game/ or app/ includes an engine internal (engine/<module>/internal/...) or a header of a
#     library the engine wraps (Box2D, Recast/Detour, GLFW, OpenGL ES, OpenAL, libvorbisfile, FreeType, stb, zlib);
#   - engine/ includes anything of game/.
#   cmake -DROOT=<repository> -DSTAMP=<file written when all is well> -P CheckLayers.cmake
set(engine_libraries "box2d/|Recast|Detour|GLFW/|GLES[0-9]*/|EGL/|AL/|alc?\\.h|stb_|zlib\\.h|vorbis/|ft2build\\.h|freetype/")
set(problems "")

function(kw_check_folder folder pattern what)
  file(GLOB_RECURSE files "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.cpp")
  foreach(file IN LISTS files)
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS lines)
      if(line MATCHES "${pattern}")
        file(RELATIVE_PATH shown "${ROOT}" "${file}")
        string(STRIP "${line}" line)
        list(APPEND problems "${shown}: ${line}: ${what}")
      endif()
    endforeach()
  endforeach()
  set(problems "${problems}" PARENT_SCOPE)
endfunction()

foreach(folder IN ITEMS game app)
  kw_check_folder(${folder} "[<\"]engine/[a-z]+/internal/" "an engine internal, use the public headers of the module")
  kw_check_folder(${folder} "[<\"](${engine_libraries})" "a library the engine wraps, go through the engine")
endforeach()
kw_check_folder(engine "[<\"]game/" "the engine never includes the game")

if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "includes across the layers (docs/ARCHITECTURE.md, \"What may include what\"):\n  ${text}")
endif()
file(WRITE "${STAMP}" "layers checked\n")
