#pragma once
// Shared by the windows' benchmarks: the application object on the
// offscreen platform with settings of its own, and a Receive Log of many
// delivered messages.

#include "BenchPackets.h"
#include "document/VeltraxDoc.h"
#include "ui/app/AppSettings.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <string>

// Runs the benchmarks inside a QApplication (offscreen unless the
// environment names a platform), with the settings in a temporary folder.
inline int RunUiBenchmarks(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ApplyAppIdentity();
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    qputenv("XDG_RUNTIME_DIR", settings.path().toLocal8Bit());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Fills the Receive Log with count messages and their arrival records.
inline void FillReceiveLog(CVeltraxDoc& doc, int count)
{
    for (int i = 0; i < count; ++i) {
        doc.SeedReceiveLog(DeliveredMessage(i), CRcvLog(static_cast<uint32_t>(1'700'000'000 + i)));
    }
}
