# Fails the build when the stub is larger than the area an SFX program reserves for it.
# Usage: cmake -DSTUB=<file> -DLIMIT=<bytes> -P check_size.cmake
file(SIZE "${STUB}" size)
if(size GREATER LIMIT)
  file(REMOVE "${STUB}")
  message(FATAL_ERROR "${STUB} is ${size} bytes, more than the ${LIMIT} bytes reserved for the "
    "stub in an SFX program; removed it")
endif()
message(STATUS "win32.sfx: ${size} of ${LIMIT} bytes")
