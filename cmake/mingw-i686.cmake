# Cross build of the 32-bit Windows deliverables with mingw-w64: the real
# target.  Its tests run under 32-bit Wine (cmake/testing.cmake).
set(VETREL_MINGW_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
