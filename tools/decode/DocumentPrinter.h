#pragma once
// Prints a saved connection document for corvane-decode --document: the six
// header values ("port_number : 1" ...), then "Receive Log : N" and one line
// per entry with the list view's four columns, then "Send Log : N" and one
// line per entry with its eight columns. Columns are separated by TABs; a TAB,
// CR or LF inside a column is written as \t, \r or \n. Times are local.

#include <iosfwd>
#include <string>

// 0 when printed; 2 when the file does not load (its message goes to err and
// nothing to out). What the load had to put right goes to err as a warning.
int PrintDocument(const std::string& path, std::ostream& out, std::ostream& err);
