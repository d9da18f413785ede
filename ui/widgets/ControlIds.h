#pragma once
// Dialog controls carry their dialog ids as object names, "IDC_<id>", so that
// tests and tools find them by id.

#include <QString>
#include <QWidget>

QString ControlName(int id);
void SetControlId(QWidget* control, int id);

// The control of root (or of its children) with the dialog id, or null.
template <class T>
T* FindControl(const QWidget* root, int id)
{
    return root ? root->findChild<T*>(ControlName(id)) : nullptr;
}
