# Compiler settings and target helpers shared by every Velmor target (not third-party code).
#
# Layers are enforced by the build: each library's headers are linked one by one into
# build/include/<target>/<folder>/, and that folder is the library's only public include
# path. A target therefore sees the headers of its own folder and of the targets it links,
# and an include of a target it does not declare fails to compile.

function(velmor_setup_target target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(VELMOR_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(VELMOR_SANITIZE)
    target_compile_options(${target} PUBLIC -fsanitize=address,undefined
                                            -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_link_options(${target} PUBLIC -fsanitize=address,undefined)
  endif()
  if(VELMOR_FUZZ)
    # Coverage for libFuzzer in every library; the harnesses add the fuzzer's main.
    target_compile_options(${target} PUBLIC -fsanitize=fuzzer-no-link,address,undefined
                                            -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_link_options(${target} PUBLIC -fsanitize=address,undefined)
  endif()
endfunction()

# velmor_stage_headers(TARGET FOLDER): FOLDER's own headers (not those of its subfolders)
# become TARGET's public headers, included as "FOLDER/name.hpp".
function(velmor_stage_headers target folder)
  set(stage ${PROJECT_BINARY_DIR}/include/${target})
  file(GLOB headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.hpp)
  file(REMOVE_RECURSE ${stage})
  file(MAKE_DIRECTORY ${stage}/${folder})
  foreach(header ${headers})
    get_filename_component(name ${header} NAME)
    file(CREATE_LINK ${header} ${stage}/${folder}/${name} SYMBOLIC)
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${stage})
  else()
    target_include_directories(${target} PUBLIC ${stage})
  endif()
endfunction()

# The calling folder relative to the top of the repository ("crystal", "platform/qt").
function(velmor_current_folder out)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(${out} ${folder} PARENT_SCOPE)
endfunction()

# velmor_library(NAME [FOLDER F] [CONTROLS] SOURCES ... DEPS ...): a static library of the
# core (no Qt), added to velmor_core, or with CONTROLS to velmor_controls. Sources are relative to the calling folder, whose headers
# (or F's) it exports.
function(velmor_library name)
  cmake_parse_arguments(ARG "CONTROLS" "FOLDER" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_FOLDER)
    velmor_current_folder(ARG_FOLDER)
  endif()
  add_library(${name} STATIC ${ARG_SOURCES})
  velmor_setup_target(${name})
  velmor_stage_headers(${name} ${ARG_FOLDER})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  if(ARG_CONTROLS)
    target_link_libraries(velmor_controls INTERFACE ${name})
  else()
    target_link_libraries(velmor_core INTERFACE ${name})
  endif()
endfunction()

# velmor_controls_library(NAME SOURCES ... DEPS ...): a static library of what the windows'
# controls do (no Qt): read field texts, call the core's operations, show results and
# messages through the platform's screen. From the calling folder's controls/ subfolder,
# added to velmor_controls, not to the core.
function(velmor_controls_library name)
  velmor_current_folder(folder)
  velmor_library(${name} FOLDER ${folder}/controls CONTROLS ${ARGN})
endfunction()

# velmor_gui_library(NAME SOURCES ... DEPS ...): a static library of windows (Qt Widgets,
# moc) from the calling folder's gui/ subfolder, added to velmor_gui.
function(velmor_gui_library name)
  cmake_parse_arguments(ARG "" "FOLDER" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_FOLDER)
    velmor_current_folder(folder)
    set(ARG_FOLDER ${folder}/gui)
  endif()
  add_library(${name} STATIC ${ARG_SOURCES})
  velmor_setup_target(${name})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  velmor_stage_headers(${name} ${ARG_FOLDER})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} Qt6::Widgets)
  target_link_libraries(velmor_gui INTERFACE ${name})
endfunction()

# Tests and benchmarks are leaves: they include their own folder's helpers from the top of
# the repository and the libraries they link.
function(velmor_leaf target)
  velmor_setup_target(${target})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${target} PRIVATE VELMOR_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                               VELMOR_BINARY_DIR="${PROJECT_BINARY_DIR}")
endfunction()

# velmor_gtest(NAME SOURCES ... LIBS ...): one GoogleTest executable registered with ctest.
function(velmor_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  velmor_leaf(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
                       PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# velmor_qtest(NAME SOURCES ... LIBS ...): one QtTest executable on the offscreen platform.
function(velmor_qtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  velmor_leaf(${name})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt6::Test)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
