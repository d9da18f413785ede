/*
 * Reads and writes whole files in binary mode, so that line ends and control bytes pass unchanged
 * on Windows too.
 */
#include "support/FileContents.h"

#include <fstream>
#include <iterator>

Bytes ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A stream that failed to open gives the end iterator at once, hence the empty result.
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void WriteText(const std::string& path, std::string_view text)
{
    // Truncation drops the old contents, so a shorter text leaves no tail of the longer one
    // behind.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}
