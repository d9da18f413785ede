/*
 * Measures one candidate font after another until a narrow and a wide letter take equal room, and
 * falls back to the system's fixed font if none does.
 */
#include "ui/widgets/FixedPitchFont.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>

bool IsFixedPitch(const QFont& font)
{
    const QFontMetrics metrics(font);
    return metrics.horizontalAdvance(QLatin1Char('i')) == metrics.horizontalAdvance(QLatin1Char('W'));
}

std::optional<QFont> FindFixedPitchFont()
{
    const QFont system = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (IsFixedPitch(system))
        return system;
    for (const char* family : {"DejaVu Sans Mono", "Liberation Mono", "Noto Sans Mono", "Courier New",
                               "Nimbus Mono PS", "Courier", "Monospace"}) {
        // Copying the system font changes the family alone, so the candidate keeps its size and
        // other attributes.
        QFont candidate = system;
        candidate.setFamilies(QStringList{QString::fromLatin1(family)});
        if (IsFixedPitch(candidate))
            return candidate;
    }
    QFont hinted = system;
    // With no family named, the style hint and pitch flag steer the matching.
    hinted.setFamilies(QStringList());
    hinted.setStyleHint(QFont::TypeWriter);
    hinted.setFixedPitch(true);
    if (IsFixedPitch(hinted))
        return hinted;
    return std::nullopt;
}

QFont FixedPitchFont()
{
    return FindFixedPitchFont().value_or(QFontDatabase::systemFont(QFontDatabase::FixedFont));
}
