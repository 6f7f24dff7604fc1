# The part of the mingw-w64 toolchain files that is the same for 32 and 64
# bits; the including file sets VETREL_MINGW_PROCESSOR (i686 or x86_64).
# The posix thread model gives std::thread and std::mutex (GoogleTest needs
# them); everything links its runtime statically (cmake/deliverable.cmake),
# so no file needs an extra DLL.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${VETREL_MINGW_PROCESSOR})
set(VETREL_MINGW_TRIPLET ${VETREL_MINGW_PROCESSOR}-w64-mingw32)
set(CMAKE_C_COMPILER ${VETREL_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VETREL_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${VETREL_MINGW_TRIPLET}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${VETREL_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
