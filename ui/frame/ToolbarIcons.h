#pragma once
// The toolbar's button pictures, 16 x 15 pixels each, drawn by the program
// itself with simple shapes on a transparent ground.

#include <QIcon>
#include <QImage>

inline constexpr int kToolbarImageWidth = 16;
inline constexpr int kToolbarImageHeight = 15;

// The picture of a toolbar command; an empty (transparent) picture for a
// command that has none.
QImage DrawToolbarImage(int commandId);
QIcon ToolbarIcon(int commandId);
