# vetrel_plugin_library(<name> SOURCES ... LIBS ...)
#
# Builds one of the libraries that a host or a SAORI caller loads by file
# name: vetrel, galvory, tavrish.  Each exports exactly load, unload, request
# and the same three with a leading underscore; nothing else is visible, and
# nothing binds across libraries, because each links its own copy of the kit.
set(VETREL_EXPORTS_DEF ${CMAKE_CURRENT_LIST_DIR}/exports.def)
set(VETREL_EXPORTS_MAP ${CMAKE_CURRENT_LIST_DIR}/exports.map)

function(vetrel_plugin_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(WIN32)
    add_library(${name} MODULE ${ARG_SOURCES} ${VETREL_EXPORTS_DEF})
    target_link_options(${name} PRIVATE -static -static-libgcc -static-libstdc++)
  else()
    add_library(${name} MODULE ${ARG_SOURCES})
    target_link_options(${name} PRIVATE -Wl,-Bsymbolic -Wl,--version-script=${VETREL_EXPORTS_MAP})
    set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${VETREL_EXPORTS_MAP})
  endif()
  set_target_properties(${name} PROPERTIES PREFIX ""
                        CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
endfunction()

# vetrel_program(<name> SOURCES ... LIBS ...): a console program that runs
# alone (on Windows with the C++ runtime linked in).
function(vetrel_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  if(WIN32)
    target_link_options(${name} PRIVATE -static -static-libgcc -static-libstdc++)
  endif()
endfunction()
