# Cross-builds for 64-bit Windows with Debian's MinGW-w64 (the posix threads flavour, whose
# libstdc++ has std::thread and std::mutex), and runs the built programs under wine, so that
# ctest and gtest_discover_tests work as on a native build.
#
# QUILLBOX_WINDOWS_PREFIX names the folder that holds the Windows builds of the third-party
# libraries (scripts/windows-test.sh makes it); find_package and pkg-config look there and in
# MinGW's own folder, never among this machine's libraries.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QUILLBOX_WINDOWS_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QUILLBOX_WINDOWS_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUILLBOX_WINDOWS_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${QUILLBOX_WINDOWS_TRIPLE}-windres)

# The try_compile projects of CMake's checks read this file again: hand them the prefix too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUILLBOX_WINDOWS_PREFIX)
set(CMAKE_FIND_ROOT_PATH /usr/${QUILLBOX_WINDOWS_TRIPLE} ${QUILLBOX_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
if(QUILLBOX_WINDOWS_PREFIX)
  set(ENV{PKG_CONFIG_LIBDIR} ${QUILLBOX_WINDOWS_PREFIX}/lib/pkgconfig)
  set(ENV{PKG_CONFIG_PATH} "")
endif()

# Debian's wine64 package puts the loader here; /usr/bin/wine comes only with the wine package.
find_program(QUILLBOX_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_DEFAULT_PATH)
if(NOT QUILLBOX_WINE)
  find_program(QUILLBOX_WINE NAMES wine64 wine)
endif()
if(QUILLBOX_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QUILLBOX_WINE})
endif()

# Programs link the GCC runtime and libstdc++ statically, so that they run without MinGW's
# DLLs beside them, under wine as on a Windows machine.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
