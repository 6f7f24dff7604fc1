# The same Windows sources built for 64-bit Windows.  Nothing ships from it:
# it runs the Windows side of the test suites under 64-bit Wine on machines
# that cannot run 32-bit code (scripts/windows-tests.sh decides).
set(VETREL_MINGW_PROCESSOR x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
