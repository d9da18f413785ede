#include "tools/decode/Decoder.h"
int RunDecoder(int, char**) { return 0; }
