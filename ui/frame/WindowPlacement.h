#pragma once
// The main window's placement, kept as the corners of its normal (restored)
// rectangle in "Settings" / "Frame_left", "Frame_top", "Frame_right" and
// "Frame_bottom". A stored rectangle narrower or lower than 100 pixels is not
// used: the window then opens at (0, 0) with 760 x 480.

#include <QRect>

class QSettings;

inline constexpr int kMinimumFrameExtent = 100;
inline constexpr int kDefaultFrameWidth = 760;
inline constexpr int kDefaultFrameHeight = 480;

// The rectangle to open the window with, from the four stored corners.
QRect PlacementFromCorners(int left, int top, int right, int bottom);

QRect LoadWindowPlacement(QSettings& settings);
// Stores the rectangle as left, top, right = left + width, bottom = top + height.
void SaveWindowPlacement(QSettings& settings, const QRect& normalGeometry);
