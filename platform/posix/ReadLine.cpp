/*
 * Leaves the reading and the growing of the buffer to getline.
 */
#include "platform/ReadLine.h"

#include <stdio.h>

long ReadLine(char** line, size_t* capacity, std::FILE* stream)
{
    return static_cast<long>(::getline(line, capacity, stream));
}
