# Fails when a source file includes a header of a higher layer; run as a test with
#   cmake -DSOURCE_DIR=<top of the repository> -P CheckLayers.cmake
# The build already refuses headers of targets a library does not link; this also catches
# a dependency declared the wrong way round. Layers from the bottom up, the folders of one
# layer separated by commas: folders on one layer may not include each other. shell/ holds
# the main window's menus, picker and the links between windows; shell/gui/ the windows
# that own them all.
cmake_policy(SET CMP0057 NEW)
# Symbolic links (the build folders' staged headers) are not followed: they are not sources.
cmake_policy(SET CMP0009 NEW)

set(layers
    "common"
    "platform"
    "detector"
    "experiment"
    "geometry"
    "crystal,profile"
    "texture,imageview"
    "azimuthal,calibration"
    "diffraction,odf"
    "textured"
    "texturefit"
    "workbench"
    "batch"
    "crystal/controls,profile/controls"
    "texture/controls,imageview/controls"
    "diffraction/controls,calibration/controls"
    "textured/controls"
    "cake/controls"
    "shell"
    "platform/qt,workbench/qt"
    "crystal/gui,profile/gui,texture/gui,imageview/gui,diffraction/gui,cake/gui,calibration/gui"
    "shell/gui"
    "app")

# The layer index and the folder of a repository path: the longest folder that holds it,
# -1 for paths outside the layers (tests, benchmarks, tools).
function(layer_of path out_rank out_folder)
  set(best_rank -1)
  set(best_folder "")
  set(index 0)
  foreach(layer IN LISTS layers)
    string(REPLACE "," ";" folders "${layer}")
    foreach(folder IN LISTS folders)
      string(LENGTH "${folder}/" length)
      string(LENGTH "${best_folder}" best_length)
      string(FIND "${path}" "${folder}/" at)
      if(at EQUAL 0 AND length GREATER best_length)
        set(best_rank ${index})
        set(best_folder ${folder})
      endif()
    endforeach()
    math(EXPR index "${index} + 1")
  endforeach()
  set(${out_rank} ${best_rank} PARENT_SCOPE)
  set(${out_folder} "${best_folder}" PARENT_SCOPE)
endfunction()

# What only the controls and the windows may speak to: the user. The core's operations
# take values and report through Progress and Error.
set(core_top "batch")
set(user_headers platform/screen.hpp platform/dialogs.hpp platform/statusline.hpp
                 platform/picker.hpp)
layer_of("${core_top}/" core_rank core_folder)

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.cpp ${SOURCE_DIR}/*.hpp)
set(faults "")
foreach(source IN LISTS sources)
  if(source MATCHES "^(build|tests|bench|tools)")
    continue()
  endif()
  layer_of(${source} rank folder)
  if(rank EQUAL -1)
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${source} includes REGEX "^#include \"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" header "${line}")
    layer_of(${header} header_rank header_folder)
    if(header_rank EQUAL -1)
      list(APPEND faults "${source}: ${header} is outside the layers")
    elseif(header_rank GREATER rank OR (header_rank EQUAL rank AND NOT header_folder STREQUAL folder))
      list(APPEND faults "${source}: ${header} is not below ${folder}")
    elseif(rank LESS_EQUAL core_rank AND NOT folder STREQUAL "platform" AND header IN_LIST user_headers)
      list(APPEND faults "${source}: ${header} speaks to the user, which the core does not")
    endif()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n" text)
  message(FATAL_ERROR "Includes against the layers:\n${text}")
endif()
