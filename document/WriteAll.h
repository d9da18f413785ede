#pragma once
// Writing a whole buffer to a file descriptor: the one loop the document
// file, the exports and the receive journal write through.

#include <cstddef>

// Writes all n bytes, again where the system took only part of them or was
// interrupted. False on failure, with errno set (EIO when nothing was taken).
bool WriteAll(int fd, const void* data, size_t n);
