# The dependencies of the Windows cross build (preset windows), each from Debian and none kept in
# this repository:
# - zlib: libz-mingw-w64-dev, in the MinGW-w64 sysroot (found through the toolchain's root path);
# - libxlsxwriter: built with the cross compiler from Debian's source package by
#   scripts/windows-deps, installed under build/windows-deps/prefix (a root of the toolchain);
# - CLI11 and Boost.Asio/Beast: header-only, from libcli11-dev and libboost-dev. Their headers
#   live in /usr/include beside glibc's, which must never reach a Windows compile, so the build
#   sees them through a folder that holds only those two (symlinks made here, under the build);
# - GoogleTest: built from Debian's sources in /usr/src/googletest (googletest), with this compiler.
# Libraries found by name are the static ones (libz.a, not the import library of zlib1.dll, which
# no Windows PC has), so that each program needs only Windows' own DLLs.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
set(UCHET_WINDOWS_INCLUDE ${PROJECT_BINARY_DIR}/windows-include)
file(MAKE_DIRECTORY ${UCHET_WINDOWS_INCLUDE})
foreach(header_dir CLI boost)
  if(NOT IS_DIRECTORY /usr/include/${header_dir})
    message(FATAL_ERROR "/usr/include/${header_dir} is missing: scripts/deps test installs libcli11-dev and libboost-dev")
  endif()
  file(CREATE_LINK /usr/include/${header_dir} ${UCHET_WINDOWS_INCLUDE}/${header_dir} SYMBOLIC)
endforeach()

# Seen by every target, as /usr/include is on Linux.
include_directories(SYSTEM ${UCHET_WINDOWS_INCLUDE})

# CLI11's own package file names /usr/include; this one names the folder above.
set(cli11_config ${PROJECT_BINARY_DIR}/windows-cmake/CLI11)
file(WRITE ${cli11_config}/CLI11Config.cmake "
if(NOT TARGET CLI11::CLI11)
  add_library(CLI11::CLI11 INTERFACE IMPORTED)
  set_target_properties(CLI11::CLI11 PROPERTIES INTERFACE_INCLUDE_DIRECTORIES \"${UCHET_WINDOWS_INCLUDE}\")
endif()
")
set(CLI11_DIR ${cli11_config} CACHE PATH "CLI11 for the Windows build" FORCE)

# FindBoost reads the version from the folder given; no BoostConfig.cmake of the host.
set(Boost_NO_BOOST_CMAKE ON)
set(Boost_INCLUDE_DIR ${UCHET_WINDOWS_INCLUDE} CACHE PATH "Boost's headers for the Windows build" FORCE)

# Windows 10 and later (the zone rules of past years, Boost.Asio asks for the version it builds against).
add_compile_definitions(_WIN32_WINNT=0x0A00 WINVER=0x0A00 UNICODE _UNICODE)

if(UCHET_BUILD_TESTS)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  set(UCHET_GTEST_FROM_SOURCE ON)
endif()

# A libxlsxwriter built for Windows: made by scripts/windows-deps at the first configure (it
# fetches Debian's source package once), so that `cmake --preset windows` works on a fresh machine.
if(NOT EXISTS ${UCHET_WINDOWS_DEPS_PREFIX}/lib/pkgconfig/xlsxwriter.pc)
  message(STATUS "Building libxlsxwriter for Windows (scripts/windows-deps)")
  execute_process(COMMAND ${PROJECT_SOURCE_DIR}/scripts/windows-deps RESULT_VARIABLE built TIMEOUT 900)
  if(NOT built EQUAL 0 OR NOT EXISTS ${UCHET_WINDOWS_DEPS_PREFIX}/lib/pkgconfig/xlsxwriter.pc)
    message(FATAL_ERROR "No Windows build of libxlsxwriter in ${UCHET_WINDOWS_DEPS_PREFIX}: scripts/windows-deps failed")
  endif()
endif()
