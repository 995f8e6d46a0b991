# 32-bit x86 Linux with Debian's cross compiler; the tests run under
# qemu-i386-static against the i386 C and C++ runtimes (libc6:i386,
# libstdc++6:i386), so a 32-bit library is executed on any x86-64 machine.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER i686-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER i686-linux-gnu-g++)
set(CMAKE_FIND_ROOT_PATH /usr/i686-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# The programs run against the system's i386 runtimes (/lib/i386-linux-gnu),
# not the cross tool chain's own copies: with those, a threaded program hangs
# under the emulator.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-i386-static;-L;/)
