# Sources of serpent. SIMD variants are compiled with their own target flags via
# set_source_files_properties and chosen at run time (src/cpu_features.h).
list(APPEND CIPHER_SOURCES ${CMAKE_CURRENT_LIST_DIR}/serpent_placeholder.cpp)
