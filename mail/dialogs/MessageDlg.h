#pragma once
// CMessageDlg: "Message", composing a message: its recipients (each an O/R
// indicator or an O/R address, in one of three classes, at most seven), the
// subject, the body typed or taken from a file, the body type, and the
// delivery settings behind "Detail". "Default" sends the body alone with the
// SC's default settings instead.
//
// The enabling rules are applied after every change: see ApplyRules. On OK
// the record is complete (recipients encoded, body loaded); Cancel leaves it
// as it was given.

#include "mail/ComposedMail.h"
#include "mail/Recipients.h"

#include <QDialog>

#include <vector>

class CDocumentUi;
class CLimitedTextEdit;
class CSpinButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;

class CMessageDlg : public QDialog {
    Q_OBJECT
public:
    // ui shows the body loader's messages and the dialog's notices and asks
    // for the body file ("...").
    CMessageDlg(const ComposedMessage& message, CDocumentUi& ui, QWidget* parent = nullptr);

    // The record the dialog works on ("Detail" changes its delivery
    // settings); complete once OK has closed the dialog.
    const ComposedMessage& Message() const { return m_message; }
    // The recipient rows in list order.
    const std::vector<RecipientRow>& Rows() const { return m_rows; }

public slots:
    // Reads the fields back; with "Default" clear needs at least one row and
    // encodes the rows; then loads the body (limit 7000). Any failure keeps
    // the dialog open.
    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Kind { Indicator, Address };

    void OnDefaultToggled(bool ticked);
    void OnAdd();
    void OnDelete();
    void OnDetail();
    void OnBrowse();
    // Every enabling rule, from the controls' current state.
    void ApplyRules();
    // Reads and checks the fields the user can edit: the subject, the
    // indicator value or address being entered, the body type. On failure
    // the warning is shown and the focus is on the field.
    bool ReadFields();
    Kind CurrentKind() const;
    RecipientClass CurrentClass() const;
    void ResetRecipientEntry();

    CDocumentUi& m_ui;
    ComposedMessage m_message;
    std::vector<RecipientRow> m_rows;
    // Read back by ReadFields.
    QString m_subject;
    QString m_address;
    uint8_t m_indicator = 0;
    uint8_t m_readBodyType = 0;

    QCheckBox* m_default = nullptr;
    QLineEdit* m_subjectEdit = nullptr;
    QRadioButton* m_indicatorKind = nullptr;
    QRadioButton* m_addressKind = nullptr;
    QLineEdit* m_indicatorEdit = nullptr;
    CSpinButton* m_indicatorArrows = nullptr;
    QLineEdit* m_addressEdit = nullptr;
    QButtonGroup* m_classGroup = nullptr;
    QRadioButton* m_primary = nullptr;
    QRadioButton* m_copied = nullptr;
    QRadioButton* m_blind = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_delete = nullptr;
    QTreeWidget* m_list = nullptr;
    CLimitedTextEdit* m_text = nullptr;
    QLineEdit* m_file = nullptr;
    QPushButton* m_browse = nullptr;
    QPushButton* m_detail = nullptr;
    QComboBox* m_bodyType = nullptr;
    QPushButton* m_ok = nullptr;
};
