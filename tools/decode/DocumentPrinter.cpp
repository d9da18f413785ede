#include "tools/decode/DocumentPrinter.h"

#include <ostream>

int PrintDocument(const std::string& path, std::ostream& out, std::ostream& err)
{
    err << "corvane-decode: reading documents is not available yet\n";
    return 2;
}
