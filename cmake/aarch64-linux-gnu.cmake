# Cross-building for 64-bit ARM (a Raspberry Pi 4 or 5, an ARM thin client or server) on a Debian
# x86-64 machine: Debian's g++-aarch64-linux-gnu, with the :arm64 -dev packages installed beside
# the host's through multiarch (scripts/deps test). Tests and other steps that run our programs
# run them under qemu-user (CMAKE_CROSSCOMPILING_EMULATOR), so no binfmt registration is needed.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# Libraries, headers and CMake packages of the target from the multiarch directories; programs
# (moc, help2man, python3) from the host.
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
set(CMAKE_PREFIX_PATH /usr/lib/aarch64-linux-gnu/cmake)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)

# Qt's build tools (moc, uic) are the host's.
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)

find_program(UCHET_QEMU_AARCH64 qemu-aarch64-static)
if(UCHET_QEMU_AARCH64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${UCHET_QEMU_AARCH64})
endif()
