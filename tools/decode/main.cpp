#include "platform/Files.h"
#include "tools/decode/Decoder.h"

#include <cstdio>

int main(int argc, char** argv)
{
    // The bytes go through as they are: a packet's own CR LF stays CR LF
    // on Windows too, and a 0x1A in the input does not end it.
    SetBinaryMode(stdin);
    SetBinaryMode(stdout);
    return RunDecoder(argc, argv);
}
