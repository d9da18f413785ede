#pragma once
// Shared by the parameter sheet's tests: a record every page accepts, the
// record as one comparable text, the controls by their dialog ids, and the
// warnings recorded instead of shown.

#include "ModalDriver.h"
#include "WarningLog.h"

#include "params/ParamSheetData.h"
#include "params/dialogs/ParamSheet.h"
#include "ui/widgets/DialogChecks.h"
#include "ui/widgets/PropertySheet.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QStringList>
#include <QTabWidget>
#include <QtTest>

#include <functional>
#include <type_traits>

// Values an SC that answered everything might report; every page accepts
// them and every list shows them.
inline CParamSheetData ValidRecord()
{
    CParamSheetData r;
    r.hasUserAppPage = true;
    r.defaults = {1, 2, 3, 2, 9, 0x20, 4};
    r.serial.ports[0].m_baud = 5;
    r.serial.ports[0].m_parity = 0;
    r.serial.ports[0].m_stopBits = 2;
    r.serial.ports[0].m_dataBits = 7;
    r.serial.ports[1].m_baud = 3;
    r.serial.rtsNormal = 1;
    r.serial.dualPort = 0;
    r.queue = {1, 0, 1, 6};
    r.power.powerDown = 1;
    r.power.powerDownMinutes = 600;
    r.power.powerSave = 1;
    r.power.timeWindow.m_on = 1;
    r.power.timeWindow.m_zone = 41;
    r.power.timeWindow.m_startHour = 8;
    r.power.timeWindow.m_startMinute = 0;
    r.power.timeWindow.m_endHour = 17;
    r.power.timeWindow.m_endMinute = 30;
    r.position.posEnabled = 1;
    r.position.contPosition = 1;
    r.position.posSource = 2;
    r.position.gpsDatum = 7;
    r.position.latitude = 35.5;
    r.position.longitude = -139.25;
    r.position.gpsPresent = 1;
    r.userApp = {1, 0, 1, 0, 2, 0};
    r.satellite.desiredGwyId = 130;
    r.satellite.gwySearchMode = 3;
    r.satellite.pinCode = 4321;
    r.satellite.setupId = "AB12";
    r.satellite.remoteSetResponse = 1;
    r.satellite.roamingMode = 1;
    r.satellite.roamingGwy = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    return r;
}

// Every field of the record, so that two records compare as texts and a
// difference shows which field it is.
inline QString RecordText(const CParamSheetData& r)
{
    QStringList f;
    auto add = [&f](const char* name, const auto& value) {
        if constexpr (std::is_arithmetic_v<std::decay_t<decltype(value)>>)
            f << QString("%1=%2").arg(name).arg(static_cast<long long>(value));
        else
            f << QString("%1=%2").arg(name, value);
    };
    add("hasUserAppPage", r.hasUserAppPage);
    add("polled", r.defaults.polled);
    add("priority", r.defaults.priority);
    add("ackLevel", r.defaults.ackLevel);
    add("reportOrInd", r.defaults.reportOrInd);
    add("messageOrInd", r.defaults.messageOrInd);
    add("bodyType", r.defaults.bodyType);
    add("servType", r.defaults.servType);
    add("port0", QString::fromStdString(r.serial.ports[0].ToText()));
    add("port1", QString::fromStdString(r.serial.ports[1].ToText()));
    add("rtsNormal", r.serial.rtsNormal);
    add("serial.dualPort", r.serial.dualPort);
    add("ibOverwrite", r.queue.ibOverwrite);
    add("requeue", r.queue.requeue);
    add("obOverwrite", r.queue.obOverwrite);
    add("queueSplit", r.queue.queueSplit);
    add("powerDown", r.power.powerDown);
    add("powerDownMinutes", r.power.powerDownMinutes);
    add("powerSave", r.power.powerSave);
    add("timeWindow", QString::fromStdString(r.power.timeWindow.ToText()));
    add("zone", r.power.timeWindow.m_zone);
    add("timeWindow.on", r.power.timeWindow.m_on);
    add("posEnabled", r.position.posEnabled);
    add("contPosition", r.position.contPosition);
    add("posSource", r.position.posSource);
    add("gpsDatum", r.position.gpsDatum);
    add("latitude", QString::number(r.position.latitude, 'g', 17));
    add("longitude", QString::number(r.position.longitude, 'g', 17));
    add("position.dualPort", r.position.dualPort);
    add("gpsPresent", r.position.gpsPresent);
    add("atPowerOn", r.userApp.atPowerOn);
    add("releaseDoppler", r.userApp.releaseDoppler);
    add("debug", r.userApp.debug);
    add("dteManager", r.userApp.dteManager);
    add("satManager", r.userApp.satManager);
    add("userApp.dualPort", r.userApp.dualPort);
    add("desiredGwyId", r.satellite.desiredGwyId);
    add("gwySearchMode", r.satellite.gwySearchMode);
    add("pinCode", r.satellite.pinCode);
    add("setupId", QString::fromStdString(r.satellite.setupId));
    add("remoteSetResponse", r.satellite.remoteSetResponse);
    add("roamingMode", r.satellite.roamingMode);
    for (size_t j = 0; j < r.satellite.roamingGwy.size(); ++j)
        f << QString("gwy%1=%2").arg(j + 1).arg(r.satellite.roamingGwy[j]);
    return f.join('\n');
}

// The control with the dialog id; a missing control ends the test program
// with its id rather than with a null pointer.
template <class T>
T* Ctl(const QWidget* sheet, int id)
{
    T* control = FindControl<T>(sheet, id);
    if (!control)
        qFatal("no control %d of the expected kind", id);
    return control;
}
inline QLineEdit* Edit(const QWidget* sheet, int id) { return Ctl<QLineEdit>(sheet, id); }
inline QComboBox* List(const QWidget* sheet, int id) { return Ctl<QComboBox>(sheet, id); }
inline QAbstractButton* Button(const QWidget* sheet, int id)
{
    return Ctl<QAbstractButton>(sheet, id);
}

// A list's items as "text=value" joined by "|".
inline QString ListItems(const QComboBox* list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i) + "=" + list->itemData(i).toString();
    return items.join('|');
}

// Brings the page to the front as a click on its tab would; false when the
// page being left refuses.
inline bool ShowPage(CParamPSheet& sheet, QWidget* page)
{
    return sheet.SetActivePage(sheet.TabWidget()->indexOf(page));
}

// Runs the modal sheet over data with drive acting as the user once it is
// open. Whatever drive does (or fails to do), the sheet is closed with Cancel
// afterwards if it is still open, so no test can hang.
inline bool RunSheetWith(CParamSheetData& data, std::function<void(CParamPSheet&)> drive)
{
    CModalDriver driver;
    driver.Arm<CParamPSheet>([drive](CParamPSheet* sheet) { drive(*sheet); });
    const bool ok = RunParamSheet(nullptr, data);
    if (driver.TimedOut())
        qWarning("the parameter sheet did not open");
    return ok;
}
