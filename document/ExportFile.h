#pragma once
// Writing an exported file (a list as CSV, a capture) whole or not at all:
// the bytes go to a new file beside the target, are synced, and the new file
// then replaces the target in one rename. A failed export leaves the old file,
// if any, as it was.

#include <string>
#include <string_view>

// False with *error set ("Cannot write \"PATH\": why") when the file could not
// be written; nothing is left behind then.
bool WriteExportFile(const std::string& path, std::string_view bytes, std::string& error);
