# vetrel_plugin_library(<name> SOURCES ... LIBS ...)
#
# Builds one of the libraries that a host or a SAORI caller loads by file
# name: vetrel, galvory, tavrish.  Each exports exactly load, unload, request
# and the same three with a leading underscore; nothing else is visible, and
# nothing binds across libraries, because each links its own copy of the kit.
set(VETREL_EXPORTS_DEF ${CMAKE_CURRENT_LIST_DIR}/exports.def)
set(VETREL_EXPORTS_MAP ${CMAKE_CURRENT_LIST_DIR}/exports.map)

# vetrel_static_runtime(<target>): on Windows, links the C++ runtime, libgcc
# and winpthread into the file, so that it needs no DLL beside the system's
# (a host copies one DLL into a ghost folder, nothing else).  The test
# programs use it too, so that Wine runs them without a search path.
function(vetrel_static_runtime target)
  if(WIN32)
    target_link_options(${target} PRIVATE -static -static-libgcc -static-libstdc++)
  endif()
endfunction()

# Every library, program and test program of the build is listed, one
# "kind path" line each, in <build>/deliverables.txt, where the checks of the
# Windows files (scripts/check-windows-deliverables.sh) find them.
function(vetrel_list_deliverable kind target)
  set_property(GLOBAL APPEND PROPERTY VETREL_DELIVERABLES "${kind} $<TARGET_FILE:${target}>")
endfunction()

function(vetrel_write_deliverable_list)
  get_property(entries GLOBAL PROPERTY VETREL_DELIVERABLES)
  string(JOIN "\n" text ${entries})
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/deliverables.txt CONTENT "${text}\n")
endfunction()
cmake_language(DEFER CALL vetrel_write_deliverable_list)

function(vetrel_plugin_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(WIN32)
    add_library(${name} MODULE ${ARG_SOURCES} ${VETREL_EXPORTS_DEF})
    vetrel_static_runtime(${name})
  else()
    add_library(${name} MODULE ${ARG_SOURCES})
    target_link_options(${name} PRIVATE -Wl,-Bsymbolic -Wl,--version-script=${VETREL_EXPORTS_MAP})
    set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${VETREL_EXPORTS_MAP})
  endif()
  set_target_properties(${name} PROPERTIES PREFIX ""
                        CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  vetrel_list_deliverable(library ${name})
endfunction()

# vetrel_program(<name> SOURCES ... LIBS ...): a console program that runs
# alone (on Windows with the C++ runtime linked in).
function(vetrel_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  vetrel_static_runtime(${name})
  vetrel_list_deliverable(program ${name})
endfunction()
