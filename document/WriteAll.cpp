/*
 * Loops over write(2), moving the pointer and the remaining count past whatever each call took; a
 * zero n returns true without a system call.
 */
#include "document/WriteAll.h"

#include <cerrno>
#include <unistd.h>

bool WriteAll(int fd, const void* data, size_t n)
{
    const char* p = static_cast<const char*>(data);
    while (n > 0) {
        const auto w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0) {
            if (w == 0)
                errno = EIO;
            return false;
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}
