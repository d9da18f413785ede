#pragma once
// The tabbed dialog the "Monitor Condition" sheet is built on: a modal
// dialog with one tab per page, OK and Cancel, no Apply.
//
// A page works on its own copy of its values. Load puts them into the
// controls the first time the page is shown; Validate reads the controls
// back and checks them (the first failure warns, focuses the control and
// keeps the user on the page), changing no value; Store takes what Validate
// has just read. Leaving a page (another tab, Ctrl+Tab, SetActivePage) and
// OK validate the page being left; OK then closes with every page that was
// opened stored. A page never opened keeps the values it was given.

#include <QDialog>
#include <QString>
#include <QWidget>

class QPushButton;
class QTabWidget;

class CMonitorSheetPage : public QWidget {
    Q_OBJECT
public:
    explicit CMonitorSheetPage(const QString& title, QWidget* parent = nullptr);

    const QString& Title() const { return m_title; }
    bool IsLoaded() const { return m_loaded; }

    virtual void Load() = 0;
    virtual bool Validate() = 0;
    virtual void Store() = 0;

private:
    friend class CMonitorSheetHost;
    QString m_title;
    bool m_loaded = false;
};

class CMonitorSheetHost : public QDialog {
    Q_OBJECT
public:
    explicit CMonitorSheetHost(const QString& caption, QWidget* parent = nullptr);

    // Appends a tab for the page and owns it; the first page is the active one.
    void AddPage(CMonitorSheetPage* page);

    int PageCount() const;
    CMonitorSheetPage* GetPage(int index) const;
    int GetActiveIndex() const { return m_active; }

    // As if the user picked the tab; false when the active page refuses to
    // be left.
    bool SetActivePage(int index);

    QTabWidget* TabWidget() const { return m_tabs; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }

public slots:
    // Validates and stores the active page, then closes with Accepted.
    void accept() override;

private:
    void OnTabChanged(int index);
    bool LeaveActivePage();
    void ShowTab(int index);

    QTabWidget* m_tabs = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    int m_active = -1;
};
