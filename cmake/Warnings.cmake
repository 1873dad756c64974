# Warnings for every target of ours: call ql_warnings(target).
function(ql_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow=local -Wnon-virtual-dtor)
endfunction()
