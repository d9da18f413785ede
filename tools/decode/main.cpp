#include "tools/decode/Decoder.h"

int main(int argc, char** argv)
{
    return RunDecoder(argc, argv);
}
