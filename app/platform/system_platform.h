// The platform of the system the program is built for, chosen with the file CMake compiles.
#pragma once

#ifdef _WIN32
#include "platform/windows_platform.h"
namespace kelvora
{
using SystemPlatform = WindowsPlatform;
}
#else
#include "platform/linux_platform.h"
namespace kelvora
{
using SystemPlatform = LinuxPlatform;
}
#endif
