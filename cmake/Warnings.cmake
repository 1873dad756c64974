# Warnings for every target of ours: call ql_warnings(target).
include(CheckCXXCompilerFlag)
check_cxx_compiler_flag(-Wshadow=local QL_HAVE_WSHADOW_LOCAL)

function(ql_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wnon-virtual-dtor)
  if(QL_HAVE_WSHADOW_LOCAL)
    target_compile_options(${target} PRIVATE -Wshadow=local)
  endif()
endfunction()
