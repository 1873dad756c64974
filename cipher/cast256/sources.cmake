# Sources of cast256: key schedule, portable path and path choice everywhere; on x86-64 also the
# AVX-512 path, compiled with its own instruction-set flags and chosen at run time
# (src/cpu_features.h). The Windows stub keeps to the portable code: GCC cannot align
# 512-bit spills on the Win64 stack.
set(cast256_dir ${CMAKE_CURRENT_LIST_DIR})
list(APPEND CIPHER_SOURCES
  ${cast256_dir}/cast256.cpp
  ${cast256_dir}/cast256_key_setup.cpp
  ${cast256_dir}/cast256_portable.cpp
  ${cast256_dir}/cast256_sboxes.cpp
)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$" AND NOT WIN32)
  list(APPEND CIPHER_SOURCES ${cast256_dir}/cast256_avx512.cpp)
  set_source_files_properties(${cast256_dir}/cast256.cpp PROPERTIES COMPILE_DEFINITIONS VARN32_CAST256_SIMD=1)
  set_source_files_properties(${cast256_dir}/cast256_avx512.cpp
    PROPERTIES COMPILE_OPTIONS "-mavx512f;-mavx512bw;-mavx512vl")
endif()
unset(cast256_dir)
