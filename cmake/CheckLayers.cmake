# Checks that the source tree reads top-down: a file may include headers of its own floor and of
# the floors below it, never of a floor above. Run as a script:
#   cmake -DSOURCE_DIR=<tree> -P cmake/CheckLayers.cmake
# Floors, from the top: the shell (app/), the dialogs, the program's state (program/), the
# controls and platform layers, the engine, and the cipher and utility libraries at the bottom.
# A header belongs to the floor of the folder whose include/ directory holds it; includes the
# tree does not provide (system and library headers, private src/ headers) are not checked.

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "CheckLayers: SOURCE_DIR is not set")
endif()

# floor number, then the folders on it (relative to SOURCE_DIR); 0 is the top.
set(floor_0 app)
set(floor_1 dialogs)
set(floor_2 program)
set(floor_3 controls platform skin kbhook util/qt resources)
set(floor_4 engine)
set(floor_5 cipher util)
set(floor_count 6)

# The floor of a path inside the tree: the deepest listed folder that holds it.
function(floor_of path out)
  set(best -1)
  set(best_length 0)
  math(EXPR last "${floor_count} - 1")
  foreach(floor RANGE ${last})
    foreach(folder ${floor_${floor}})
      string(LENGTH "${folder}/" length)
      string(SUBSTRING "${path}" 0 ${length} head)
      if(head STREQUAL "${folder}/" AND length GREATER best_length)
        set(best ${floor})
        set(best_length ${length})
      endif()
    endforeach()
  endforeach()
  set(${out} ${best} PARENT_SCOPE)
endfunction()

# Which floor provides each header, by the way it is included ("program/sound.h").
set(all_folders)
math(EXPR last "${floor_count} - 1")
foreach(floor RANGE ${last})
  list(APPEND all_folders ${floor_${floor}})
endforeach()
list(REMOVE_DUPLICATES all_folders)

foreach(folder ${all_folders})
  file(GLOB_RECURSE headers RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/${folder}/*/include/*.h"
       "${SOURCE_DIR}/${folder}/include/*.h")
  foreach(header ${headers})
    string(REGEX REPLACE "^.*/include/" "" spelling "${header}")
    floor_of("${header}" floor)
    string(MAKE_C_IDENTIFIER "${spelling}" key)
    set(header_floor_${key} ${floor})
    set(header_path_${key} ${header})
  endforeach()
endforeach()

set(violations 0)
foreach(folder ${all_folders})
  file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
  foreach(source ${sources})
    floor_of("${source}" source_floor)
    file(STRINGS "${SOURCE_DIR}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" spelling "${line}")
      string(MAKE_C_IDENTIFIER "${spelling}" key)
      if(DEFINED header_floor_${key} AND header_floor_${key} LESS source_floor)
        message(SEND_ERROR "${source} includes \"${spelling}\" (${header_path_${key}}), a floor above it")
        math(EXPR violations "${violations} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations GREATER 0)
  message(FATAL_ERROR "CheckLayers: ${violations} include(s) reach upward")
endif()

# The dialogs take what they need from their caller and give back their result: none of them
# reaches for the program's global state, which only the shell owns and hands out.
set(global_reaches 0)
file(GLOB_RECURSE dialog_sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/dialogs/*.h" "${SOURCE_DIR}/dialogs/*.cpp")
foreach(source ${dialog_sources})
  file(STRINGS "${SOURCE_DIR}/${source}" reaches REGEX "(^|[^A-Za-z0-9_])globals[ \t]*\\([ \t]*\\)|globals_singleton\\.h")
  foreach(line ${reaches})
    message(SEND_ERROR "${source} reaches the program's globals: ${line}")
    math(EXPR global_reaches "${global_reaches} + 1")
  endforeach()
endforeach()
if(global_reaches GREATER 0)
  message(FATAL_ERROR "CheckLayers: ${global_reaches} use(s) of the program's globals in the dialogs")
endif()
message(STATUS "CheckLayers: every include stays on its floor or below; no dialog reaches the program's globals")
