/*
 * Both naming and lookup go through ControlName: id 1 becomes "IDC_1".
 */
#include "ui/widgets/ControlIds.h"

QString ControlName(int id) { return QStringLiteral("IDC_%1").arg(id); }

void SetControlId(QWidget* control, int id) { control->setObjectName(ControlName(id)); }
