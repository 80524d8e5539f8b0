# Our own targets build with every warning as an error; third-party headers are
# included as SYSTEM and stay quiet.
function(kw_strict_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror -Wno-missing-field-initializers)
endfunction()
