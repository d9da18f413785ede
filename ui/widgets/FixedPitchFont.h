#pragma once
// The fixed-pitch font of the terminal view and the detail view (the hex
// dumps): chosen by its metrics, not by its name, since a family asked for
// by name may be stood in for by a proportional one.

#include <QFont>

#include <optional>

// True when 'i' and 'W' advance alike in the font as the machine renders it.
bool IsFixedPitch(const QFont& font);

// The first of these whose metrics are fixed-pitch: the system's fixed font,
// a few common monospace families at its size, and last whatever the font
// matcher gives for the TypeWriter style hint. Nothing when the machine has
// no fixed-pitch font at all. Needs a QGuiApplication.
std::optional<QFont> FindFixedPitchFont();

// The font the views use: FindFixedPitchFont's, or the system's fixed font
// when the machine has none.
QFont FixedPitchFont();
