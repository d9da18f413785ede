#pragma once
// The row of "OK" and "Cancel" every dialog of the program ends with.

#include <QDialogButtonBox>

class QDialog;
class QPushButton;

// "OK" (the default button, dialog id 1) and "Cancel" (dialog id 2), wired to
// the dialog's accept and reject; returns the row to put under the dialog's
// controls and hands out the buttons where asked.
QDialogButtonBox* MakeOkCancelRow(QDialog* dialog, QPushButton** ok = nullptr,
                                  QPushButton** cancel = nullptr);
