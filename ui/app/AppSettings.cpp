/*
 * Sets the identity QSettings opens by default and reads and writes integers under the shared
 * settings section, each key prefixed as "Settings/key".
 */
#include "ui/app/AppSettings.h"

#include <QCoreApplication>
#include <QSettings>
#include <QString>

void ApplyAppIdentity()
{
    QCoreApplication::setOrganizationName(QString::fromLatin1(kCompanyKey));
    QCoreApplication::setApplicationName(QString::fromLatin1(kAppTitle));
}

static QString SettingsKey(const char* key)
{
    return QString::fromLatin1(kSettingsSection) + QLatin1Char('/') + QString::fromLatin1(key);
}

int ReadSettingsInt(QSettings& settings, const char* key, int fallback)
{
    bool ok = false;
    // A missing key yields the fallback through value; a stored text that is no number fails toInt
    // and yields it too.
    const int value = settings.value(SettingsKey(key), fallback).toInt(&ok);
    return ok ? value : fallback;
}

bool HasSetting(QSettings& settings, const char* key)
{
    return settings.contains(SettingsKey(key));
}

void WriteSettingsInt(QSettings& settings, const char* key, int value)
{
    settings.setValue(SettingsKey(key), value);
}
