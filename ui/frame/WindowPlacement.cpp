/*
 * Turns the main window's rectangle into four stored corners and back. Loading falls back to the
 * default corners entry by entry, then lets PlacementFromCorners judge the result as a whole.
 */
#include "ui/frame/WindowPlacement.h"

#include "ui/app/AppSettings.h"

#include <QSettings>

#include <cstdlib>

QRect PlacementFromCorners(int left, int top, int right, int bottom)
{
    // Stored values may be anything: corners far beyond any screen are
    // refused like a rectangle that is too small.
    constexpr long long kFar = 1'000'000;
    // Widened before subtracting, because the difference of two stored ints can overflow int, as
    // with right 2147483647 and left -1.
    const long long width = static_cast<long long>(right) - left;
    const long long height = static_cast<long long>(bottom) - top;
    const bool far = std::abs(static_cast<long long>(left)) > kFar
                     || std::abs(static_cast<long long>(top)) > kFar || width > kFar
                     || height > kFar;
    if (far || width < kMinimumFrameExtent || height < kMinimumFrameExtent)
        return {0, 0, kDefaultFrameWidth, kDefaultFrameHeight};
    return {left, top, static_cast<int>(width), static_cast<int>(height)};
}

QRect LoadWindowPlacement(QSettings& settings)
{
    return PlacementFromCorners(ReadSettingsInt(settings, "Frame_left", 0),
                                ReadSettingsInt(settings, "Frame_top", 0),
                                ReadSettingsInt(settings, "Frame_right", kDefaultFrameWidth),
                                ReadSettingsInt(settings, "Frame_bottom", kDefaultFrameHeight));
}

void SaveWindowPlacement(QSettings& settings, const QRect& normalGeometry)
{
    WriteSettingsInt(settings, "Frame_left", normalGeometry.left());
    WriteSettingsInt(settings, "Frame_top", normalGeometry.top());
    // QRect::right() is left + width - 1; storing that would make the window one pixel smaller
    // with each save and load.
    WriteSettingsInt(settings, "Frame_right", normalGeometry.left() + normalGeometry.width());
    WriteSettingsInt(settings, "Frame_bottom", normalGeometry.top() + normalGeometry.height());
}
