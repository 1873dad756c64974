# Sources of aes: the bitsliced portable code everywhere; on x86-64 also the AES-NI and VAES
# paths, each compiled with its own instruction-set flags and chosen at run time
# (src/cpu_features.h). The Windows stub keeps to the portable code: GCC cannot align
# 256/512-bit spills on the Win64 stack.
set(aes_dir ${CMAKE_CURRENT_LIST_DIR})
list(APPEND CIPHER_SOURCES
  ${aes_dir}/aes.cpp
  ${aes_dir}/aes_key_schedule.cpp
  ${aes_dir}/aes_bitsliced.cpp
)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$" AND NOT WIN32)
  list(APPEND CIPHER_SOURCES ${aes_dir}/aes_ni.cpp ${aes_dir}/aes_vaes256.cpp ${aes_dir}/aes_vaes512.cpp)
  set_source_files_properties(${aes_dir}/aes.cpp PROPERTIES COMPILE_DEFINITIONS VARN32_AES_SIMD=1)
  set_source_files_properties(${aes_dir}/aes_ni.cpp PROPERTIES COMPILE_OPTIONS "-maes")
  set_source_files_properties(${aes_dir}/aes_vaes256.cpp PROPERTIES COMPILE_OPTIONS "-mavx2;-maes;-mvaes")
  set_source_files_properties(${aes_dir}/aes_vaes512.cpp PROPERTIES
    COMPILE_OPTIONS "-mavx512f;-mavx512bw;-mavx512vl;-mavx2;-maes;-mvaes")
endif()
unset(aes_dir)
