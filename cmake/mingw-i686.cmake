# Cross build of the 32-bit Windows deliverables with mingw-w64: the real
# target.  Its tests run under 32-bit Wine (cmake/testing.cmake).
set(VETREL_MINGW_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
# Doubles in SSE2 registers, as on x86_64 and natively: the x87 unit keeps
# intermediate results in 80 bits, so that, for one, 14400 * (1.0 / 3600.0)
# is not exactly 4 and a time of four hours prints as 3h59m60.00sec.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
