# Windows x64 from Debian: the MinGW-w64 cross compilers with POSIX threads (std::thread and
# std::mutex need them), the resource compiler, and the libraries cross-built into
# KELVORA_WINDOWS_PREFIX by scripts/windows-deps.sh.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(triplet x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${triplet}-windres)
set(CMAKE_AR ${triplet}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${triplet}-gcc-ranlib-posix CACHE FILEPATH "")
set(PKG_CONFIG_EXECUTABLE ${triplet}-pkg-config CACHE FILEPATH "")

if(NOT KELVORA_WINDOWS_PREFIX AND DEFINED ENV{KELVORA_WINDOWS_PREFIX})
    set(KELVORA_WINDOWS_PREFIX $ENV{KELVORA_WINDOWS_PREFIX})
endif()
# try_compile projects see the prefix too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KELVORA_WINDOWS_PREFIX)

set(CMAKE_FIND_ROOT_PATH /usr/${triplet} ${KELVORA_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config reads only the cross-built libraries' files, never the host's.
if(KELVORA_WINDOWS_PREFIX)
    set(ENV{PKG_CONFIG_LIBDIR} ${KELVORA_WINDOWS_PREFIX}/lib/pkgconfig)
    set(ENV{PKG_CONFIG_PATH} "")
endif()
