#pragma once
// Shared by the window tests: the program's settings go to a temporary
// folder of the test's own, never to the user's.

#include "ui/app/AppSettings.h"

#include <QSettings>
#include <QTemporaryDir>

inline void IsolateSettings(const QTemporaryDir& dir)
{
    ApplyAppIdentity();
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
    QSettings().clear();
}
