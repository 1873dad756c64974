# Sources of serpent: the key schedule and path choice, the portable path, and the SIMD paths
# (compiled with their own target flags, chosen at run time through src/cpu_features.h).
set(SERPENT_DIR ${CMAKE_CURRENT_LIST_DIR})
list(APPEND CIPHER_SOURCES
  ${SERPENT_DIR}/serpent.cpp
  ${SERPENT_DIR}/serpent_portable.cpp
)
# The Windows stub keeps to the portable code (see serpent.cpp).
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$" AND NOT WIN32)
  list(APPEND CIPHER_SOURCES ${SERPENT_DIR}/serpent_avx2.cpp ${SERPENT_DIR}/serpent_avx512.cpp)
  set_source_files_properties(${SERPENT_DIR}/serpent_avx2.cpp PROPERTIES COMPILE_OPTIONS "-mavx2")
  set_source_files_properties(${SERPENT_DIR}/serpent_avx512.cpp
    PROPERTIES COMPILE_OPTIONS "-mavx2;-mavx512f;-mavx512bw;-mavx512vl")
endif()
