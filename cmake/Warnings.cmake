# Our own targets build with every warning on; third-party headers are included as SYSTEM
# and stay quiet. Warnings are errors only when asked (KW_WERROR, which `make test` turns
# on), so a user's build with another compiler or build type is never stopped by one.
option(KW_WERROR "Treat warnings in the project's own code as errors" OFF)

function(kw_strict_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
  # GCC 12 at -O3 reports -Wrestrict on std::string's operator+ ("s" + std::to_string(i))
  # inside libstdc++ (a false positive, GCC bug 105329); every Release build hit it somewhere.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  if(KW_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
