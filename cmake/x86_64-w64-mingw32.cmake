# Cross-building the Qt-free programs for 64-bit Windows on a Debian x86-64 machine: Debian's
# MinGW-w64 compiler with POSIX threads (g++-mingw-w64-x86-64-posix, whose std::thread and
# std::mutex the history and uchet-web use). Libraries come from the MinGW-w64 sysroot (zlib from
# libz-mingw-w64-dev) and from scripts/windows-deps (libxlsxwriter, built with this compiler from
# Debian's source package, under build/windows-deps/prefix). Tests and build steps that run our
# programs run them under Wine (CMAKE_CROSSCOMPILING_EMULATOR), with a private prefix under build/.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(UCHET_WINDOWS_DEPS_PREFIX ${CMAKE_CURRENT_LIST_DIR}/../build/windows-deps/prefix
    CACHE PATH "Where scripts/windows-deps installs the Windows builds of the dependencies")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES UCHET_WINDOWS_DEPS_PREFIX)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${UCHET_WINDOWS_DEPS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config sees only the Windows builds, never the host's .pc files.
set(ENV{PKG_CONFIG_LIBDIR} ${UCHET_WINDOWS_DEPS_PREFIX}/lib/pkgconfig)
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# Each program needs only Windows' own DLLs: the compiler's runtime and winpthread linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

find_program(UCHET_WINE wine)
if(UCHET_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run)
endif()
