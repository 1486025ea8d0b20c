# A 32-bit x86 build on a 64-bit x86 Debian machine (g++-multilib,
# lib32ncurses-dev, and i386 packages such as libutf8proc-dev:i386 where no
# lib32 one exists): cmake -DCMAKE_TOOLCHAIN_FILE=cmake/m32.cmake.
# Debian's 32-bit libraries live in /usr/lib32 and /usr/lib/i386-linux-gnu.
set(CMAKE_C_FLAGS_INIT -m32)
set(CMAKE_CXX_FLAGS_INIT -m32)
set(CMAKE_EXE_LINKER_FLAGS_INIT -m32)
set(CMAKE_SHARED_LINKER_FLAGS_INIT -m32)
set(CMAKE_MODULE_LINKER_FLAGS_INIT -m32)
set(CMAKE_LIBRARY_PATH /usr/lib32 /usr/lib/i386-linux-gnu)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/i386-linux-gnu/pkgconfig:/usr/lib32/pkgconfig:/usr/share/pkgconfig)
set(CMAKE_IGNORE_PATH /usr/lib/x86_64-linux-gnu /lib/x86_64-linux-gnu)

# The width of a message parameter that the 32-bit build's tests expect.
set(ERRTXT_WORD_BITS 32 CACHE STRING "Bits of a message parameter on the target")
