/*
 * Does getline's work byte by byte, in a buffer that the caller keeps between calls and that
 * doubles when full.
 */
#include "platform/ReadLine.h"

#include <cstdlib>

long ReadLine(char** line, size_t* capacity, std::FILE* stream)
{
    if (!line || !capacity || !stream)
        return -1;
    size_t length = 0;
    for (;;) {
        const int c = std::getc(stream);
        // Only an end with nothing read is -1; a last line without '\n' is still returned.
        if (c == EOF && length == 0)
            return -1;
        // Room for this byte and the terminator: at length 127 a capacity of 128 is too small and
        // becomes 256.
        if (length + 2 > *capacity || !*line) {
            const size_t grown = *capacity < 128 ? 128 : *capacity * 2;
            char* p = static_cast<char*>(std::realloc(*line, grown));
            if (!p)
                return -1;
            *line = p;
            *capacity = grown;
        }
        if (c == EOF)
            break;
        (*line)[length++] = static_cast<char>(c);
        if (c == '\n')
            break;
    }
    (*line)[length] = '\0';
    return static_cast<long>(length);
}
