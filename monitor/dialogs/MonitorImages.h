#pragma once
// The two 16 x 16 images of the Monitor dialog's list, drawn by the program:
// index 0 for a condition that is not active (a hollow grey ring), index 1
// for an active one (a green disc with a white tick). The shapes differ as
// well as the colours.

#include <QIcon>

QIcon MonitorConditionImage(bool active);
