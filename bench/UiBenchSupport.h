#pragma once
// Shared by the windows' benchmarks: the application object on the
// offscreen platform with settings of its own, and a Receive Log of many
// delivered messages.

#include "document/VeltraxDoc.h"
#include "packets/PacketTypeTable.h"
#include "tools/scsim/ScWire.h"
#include "ui/AppSettings.h"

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

// A delivered message as the SC sends it, the n-th of a series.
inline std::unique_ptr<CPkt> DeliveredMessage(int n)
{
    ScObMessage m;
    m.originator = "DISPATCH" + std::to_string(n % 97);
    m.subject = "Position check " + std::to_string(n);
    m.body = "Please send your position, vehicle " + std::to_string(n) + ".";
    const std::unique_ptr<CPkt> raw = BuildScPacket(kScObMsg, EncodeObMessage(m));
    return CreatePacket(raw->GetLength(), raw->GetData(0), raw->GetType());
}

// Fills the Receive Log with count messages and their arrival records.
inline void FillReceiveLog(CVeltraxDoc& doc, int count)
{
    for (int i = 0; i < count; ++i) {
        doc.SeedReceiveLog(DeliveredMessage(i), CRcvLog(static_cast<uint32_t>(1'700'000'000 + i)));
    }
}
