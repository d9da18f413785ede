#pragma once
// A program's own line of text on standard output or standard error, in the
// locale's encoding, written out at once (before the window or the program's
// end).

#include <QString>

#include <cstdio>

void PrintText(FILE* stream, const QString& text);
