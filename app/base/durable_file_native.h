// The calls each system makes its own way under the durable files (durable_file_posix.cpp,
// durable_file_windows.cpp); the descriptor's ownership and the writing loop are shared
// (durable_file.cpp).
#pragma once

#include "base/durable_file.h"

namespace kelvora::io
{

// A failure with the system's error number, in the one table's words.
Failure failureOf(int error);

namespace native
{

int closeDescriptor(int fd);
// The write used when a caller gives none.
ssize_t writeDescriptor(int fd, const void* data, size_t size);
// Makes what was written reach the disk: 0, or the error number.
int syncDescriptor(int fd);

} // namespace native

} // namespace kelvora::io
