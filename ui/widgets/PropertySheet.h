#pragma once
// CPropertySheet and CPropertyPage: the program's tabbed dialogs.
//
// A sheet is a modal dialog with one tab per page and OK and Cancel (no
// Apply). Each page works on its own copy of its values:
//
//  - Load puts the values into the controls. It runs once, the first time the
//    page is shown; a page the user never opens keeps its values untouched.
//  - Validate reads the controls back and checks them in the page's order.
//    The first failure is reported with Refuse (a warning box, the focus on
//    the offending control) and keeps the user on the page. It changes no
//    value.
//  - Store takes the values Validate has just read. It runs after every
//    successful Validate.
//
// Leaving a page (a click on another tab, Ctrl+Tab, SetActivePage) and OK
// both validate the page being left or the active page; a refusal keeps it
// in front. OK then closes the sheet with every opened page stored; Cancel
// closes it and the caller discards the values.
//
// Controls carry their dialog ids as object names, ControlName(id), so that
// tests and tools find them with FindControl.

#include "ui/widgets/ControlIds.h"
#include "ui/widgets/DialogChecks.h"
#include <QDialog>
#include <QString>
#include <QWidget>

class QPushButton;
class QTabWidget;

class CPropertyPage : public QWidget {
    Q_OBJECT
public:
    explicit CPropertyPage(const QString& title, QWidget* parent = nullptr);

    // The tab's text; an "&" makes the following letter its mnemonic.
    const QString& Title() const { return m_title; }
    // True once Load has run.
    bool IsLoaded() const { return m_loaded; }

    virtual void Load() = 0;
    virtual bool Validate() = 0;
    virtual void Store() = 0;

protected:
    // Shows text as a warning of the sheet, puts the focus on control
    // (selecting the text of a line edit) and returns false: RefuseField.
    static bool Refuse(QWidget* control, const QString& text) { return RefuseField(control, text); }

private:
    friend class CPropertySheet;
    QString m_title;
    bool m_loaded = false;
};

class CPropertySheet : public QDialog {
    Q_OBJECT
public:
    explicit CPropertySheet(const QString& caption, QWidget* parent = nullptr);

    // Appends a tab for the page; the sheet becomes its owner. The first page
    // added is the active one.
    void AddPage(CPropertyPage* page);

    int PageCount() const;
    CPropertyPage* GetPage(int index) const;
    int GetActiveIndex() const { return m_active; }
    CPropertyPage* GetActivePage() const { return GetPage(m_active); }

    // As if the user picked the tab: the active page is validated first and
    // stays in front when it refuses (false). The new page is loaded the
    // first time it is activated.
    bool SetActivePage(int index);

    QTabWidget* TabWidget() const { return m_tabs; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }

public slots:
    // OK: validates and stores the active page, then closes with Accepted.
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnTabChanged(int index);
    bool LeaveActivePage();
    void ShowTab(int index);
    static void EnsureLoaded(CPropertyPage* page);

    QTabWidget* m_tabs = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    int m_active = -1;
    bool m_switching = false;
};

