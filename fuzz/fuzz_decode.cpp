// Any bytes as corvane-decode's input: the first byte chooses the options
// (--brief, --hex, --summary, --stream), the rest is read as the lines of
// hex bytes a user would pipe in, each packet or the assembled stream
// rendered as the program prints it (to a discarded standard output).

#include "tools/decode/Decoder.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The decoder prints every packet; nobody reads it here.
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null < 0 || ::dup2(null, STDOUT_FILENO) < 0)
        std::abort();
    ::close(null);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;  // fmemopen takes no empty buffer
    DecoderOptions options;
    options.brief = data[0] & 1;
    options.hex = data[0] & 2;
    options.summary = data[0] & 4;
    options.stream = data[0] & 8;
    // fmemopen wants a buffer it may keep; the text is copied.
    char* text = static_cast<char*>(std::malloc(size - 1));
    if (!text)
        std::abort();
    std::memcpy(text, data + 1, size - 1);
    FILE* in = ::fmemopen(text, size - 1, "r");
    if (!in)
        std::abort();
    bool badLine = false;
    if (!DecodeInput(in, options, badLine))
        std::abort();
    std::fclose(in);
    std::free(text);
    return 0;
}
