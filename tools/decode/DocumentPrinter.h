#pragma once
// Prints a saved connection document for corvane-decode --document.

#include <iosfwd>
#include <string>

int PrintDocument(const std::string& path, std::ostream& out, std::ostream& err);
