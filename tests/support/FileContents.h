#pragma once
// Whole files read and written at once, for tests.

#include "support/Bytes.h"

#include <string>
#include <string_view>

// The file's bytes or text; empty when it cannot be read.
Bytes ReadFile(const std::string& path);
std::string ReadText(const std::string& path);

// Creates the file or replaces what it holds.
void WriteFile(const std::string& path, const Bytes& bytes);
void WriteText(const std::string& path, std::string_view text);
