# GoogleTest comes from the system on POSIX.  The Windows build compiles it
# from Debian's googletest sources with the cross compiler, so both builds run
# the same suites.
if(CMAKE_CROSSCOMPILING AND WIN32)
  set(VETREL_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "googletest sources for the cross build")
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  add_subdirectory(${VETREL_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  if(NOT TARGET GTest::gtest_main)
    add_library(GTest::gtest ALIAS gtest)
    add_library(GTest::gtest_main ALIAS gtest_main)
    add_library(GTest::gmock ALIAS gmock)
  endif()
else()
  find_package(GTest REQUIRED)
endif()
include(GoogleTest)

# The Windows test programs run under Wine through a small wrapper made for
# this build folder: its own Wine prefix, quiet Wine, the Wine of the right
# width.  CTest runs every test of a cross build through it.
if(CMAKE_CROSSCOMPILING AND WIN32)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(VETREL_WINE_BITS 64)
  else()
    set(VETREL_WINE_BITS 32)
  endif()
  set(VETREL_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.sh.in ${CMAKE_BINARY_DIR}/wine-run.sh @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                  WORLD_READ WORLD_EXECUTE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run.sh)
endif()

# vetrel_test(<name> SOURCES ... LIBS ...): one test executable of a subsystem.
# A native build registers it with CTest test by test.  A cross build runs
# it under Wine, where every start of a process costs from a third of a
# second to several seconds (in an emulated machine): there the whole
# program is one CTest test, and its own output names every test.
function(vetrel_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest_main GTest::gtest)
  # GoogleTest's INSTANTIATE_TEST_SUITE_P names its own parameter "info", as
  # the suites' name generators name theirs.
  target_compile_options(${name} PRIVATE -Wno-shadow)
  vetrel_static_runtime(${name})
  vetrel_list_deliverable(test ${name})
  if(CMAKE_CROSSCOMPILING)
    add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  endif()
endfunction()

# The end-to-end test of the Windows build: the host stand-in built for
# Windows loads vetrel.dll under Wine with a copy of the sample ghost, and
# its answers must be the same bytes as those of the native stand-in with
# vetrel.so.  It needs the native build (the default preset) built first.
set(VETREL_NATIVE_BIN_DIR ${PROJECT_SOURCE_DIR}/build/default/bin CACHE PATH
    "bin folder of the native build that the Windows answers are compared with")

function(vetrel_add_host_comparison)
  if(CMAKE_CROSSCOMPILING AND WIN32 AND TARGET shiori-host AND TARGET vetrel)
    add_test(NAME host_answers_match_native
             COMMAND ${PROJECT_SOURCE_DIR}/scripts/compare-host-answers.sh
                     ${VETREL_NATIVE_BIN_DIR}/shiori-host ${VETREL_NATIVE_BIN_DIR}/vetrel.so
                     ${CMAKE_BINARY_DIR}/wine-run.sh $<TARGET_FILE:shiori-host> $<TARGET_FILE:vetrel>
                     ${PROJECT_SOURCE_DIR}/examples/ghost)
  endif()
endfunction()
cmake_language(DEFER CALL vetrel_add_host_comparison)
