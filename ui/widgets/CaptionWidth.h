#pragma once
// How wide a small dialog must be for the window manager to show its whole
// caption: the caption in the title font (taken a little wider, as title
// bars often use a bold face) and room for the title bar's icon and buttons.

#include <QString>

int CaptionWidth(const QString& caption);
