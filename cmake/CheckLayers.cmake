# Checks every #include "folder/file.h" of the source folders against the layers of
# Layers.cmake and fails naming each file and include that crosses them.
#
#   cmake -DROOT=<source tree> -P cmake/CheckLayers.cmake
#
# The build runs it on each build (target `layering`); a test runs it on a tree with a wrong
# include to show that it refuses one.
cmake_minimum_required(VERSION 3.25)
if(NOT ROOT)
  message(FATAL_ERROR "CheckLayers: ROOT is not set")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/Layers.cmake)

# The folders a folder may include: its rule, followed through.
function(zvr_layer_closure folder out)
  set(seen "")
  set(todo ${ZVR_LAYER_${folder}})
  while(todo)
    list(POP_FRONT todo next)
    if(NOT next IN_LIST seen)
      list(APPEND seen ${next})
      list(APPEND todo ${ZVR_LAYER_${next}})
    endif()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

foreach(folder IN LISTS ZVR_LAYER_FOLDERS)
  zvr_layer_closure(${folder} allowed)
  set(ZVR_ALLOWED_${folder} ${allowed})
endforeach()

set(violations "")
file(GLOB_RECURSE files RELATIVE ${ROOT} ${ROOT}/src/*.h ${ROOT}/src/*.cpp ${ROOT}/tools/*.h
     ${ROOT}/tools/*.cpp)
foreach(file IN LISTS files)
  get_filename_component(dir ${file} DIRECTORY)
  string(REGEX REPLACE "^src/" "" folder "${dir}")
  if(NOT folder IN_LIST ZVR_LAYER_FOLDERS)
    list(APPEND violations "${file}: its folder ${folder} has no rule in cmake/Layers.cmake")
    continue()
  endif()
  file(STRINGS ${ROOT}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]*\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" path "${line}")
    string(STRIP "${line}" line)
    if(NOT path MATCHES "/")
      # A header of the file's own folder; anything else would come through an include path
      # that hides which folder it is taken from.
      if(NOT EXISTS ${ROOT}/${dir}/${path})
        list(APPEND violations "${file}: ${line} (not in ${folder}: name its folder)")
      endif()
      continue()
    endif()
    if(path MATCHES "(^|/)\\.\\.?/")
      list(APPEND violations "${file}: ${line} (a relative path: name the folder from src/)")
      continue()
    endif()
    get_filename_component(target ${path} DIRECTORY)
    if(NOT target IN_LIST ZVR_LAYER_FOLDERS)
      if(EXISTS ${ROOT}/src/${path} OR EXISTS ${ROOT}/${path})
        list(APPEND violations "${file}: ${line} (${target} has no rule in cmake/Layers.cmake)")
      endif()
      # Otherwise a header of a library's own.
      continue()
    endif()
    if(target STREQUAL folder OR target IN_LIST ZVR_ALLOWED_${folder})
      continue()
    endif()
    list(APPEND violations "${file}: ${line} (${folder} may not include ${target})")
  endforeach()
endforeach()

if(violations)
  list(JOIN violations "\n  " text)
  message(FATAL_ERROR "Includes across the layers of cmake/Layers.cmake:\n  ${text}")
endif()
