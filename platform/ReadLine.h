#pragma once
// One line of a stream, however long, as getline(3) reads it: into *line
// (grown with realloc as needed, free it when done), ending with the '\n'
// when there was one. Returns the length, or -1 at the end of the stream or
// on an error. Linux: getline; Windows has none (platform/*/ReadLine.cpp).

#include <cstddef>
#include <cstdio>

long ReadLine(char** line, size_t* capacity, std::FILE* stream);
