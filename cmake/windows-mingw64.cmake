# Cross build for 64-bit Windows with mingw-w64. The -posix compilers are the
# ones whose C++ library has std::thread and std::mutex.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_triple}-windres)

# Qt for mingw lives outside the tree (scripts/windows-qt puts it there).
if(NOT VMR24_QT_MINGW_DIR)
  if(DEFINED ENV{VMR24_QT_MINGW_DIR})
    set(VMR24_QT_MINGW_DIR "$ENV{VMR24_QT_MINGW_DIR}")
  else()
    set(VMR24_QT_MINGW_DIR "$ENV{HOME}/.cache/vmr24/qt6-6.4.2-mingw64")
  endif()
endif()
set(VMR24_QT_MINGW_DIR "${VMR24_QT_MINGW_DIR}" CACHE PATH "Qt 6 built for mingw-w64")

set(CMAKE_FIND_ROOT_PATH /usr/${mingw_triple} ${VMR24_QT_MINGW_DIR})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The host's Qt tools (moc, rcc) of the same version build for the target.
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)

# The compiler's runtime goes into each executable, so an exe needs no
# libstdc++ or winpthread DLL beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
