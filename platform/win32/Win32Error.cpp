/*
 * Turns a Win32 error code into one line of text that ends with its number, so a message can still
 * be looked up when the system's text is in another language.
 */
#include "platform/Win32Error.h"

#include "packets/Formatters.h"

#include <windows.h>

std::string DescribeWin32Error(uint32_t code)
{
    char* text = nullptr;
    // The system allocates the text and stores its address in text, hence the cast and the
    // LocalFree. Inserts such as %1 stay as they are, since no arguments are passed for them.
    const DWORD n = ::FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                         FORMAT_MESSAGE_IGNORE_INSERTS,
                                     nullptr, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                                     reinterpret_cast<char*>(&text), 0, nullptr);
    std::string result = n && text ? std::string(text, n) : std::string();
    if (text)
        ::LocalFree(text);
    // System texts end with a full stop and a line break, which would stand before the number.
    while (!result.empty() && (result.back() == '\n' || result.back() == '\r' || result.back() == ' ' ||
                               result.back() == '.'))
        result.pop_back();
    // A code without a text still gives a message: "system error" and the number.
    return result.empty() ? StrPrintf("system error %lu", static_cast<unsigned long>(code))
                          : result + StrPrintf(" (error %lu)", static_cast<unsigned long>(code));
}
