#pragma once
// CGlobalGramDlg: "Global Gram", composing a GlobalGram: its To indicator,
// gateway, and text typed or taken from a file (at most 229 bytes).

#include "mail/ComposedMail.h"

#include <QDialog>

class CDocumentUi;
class CLimitedTextEdit;
class CSpinButton;
class QLineEdit;
class QPushButton;

class CGlobalGramDlg : public QDialog {
    Q_OBJECT
public:
    // ui shows the body loader's messages and asks for the file ("...").
    CGlobalGramDlg(const ComposedGlobalGram& globalGram, CDocumentUi& ui, QWidget* parent = nullptr);

    // The record: as given until OK completes it.
    const ComposedGlobalGram& GlobalGram() const { return m_globalGram; }

public slots:
    // Reads To (0 ... 15) and the gateway id, then loads the body; any
    // failure keeps the dialog open.
    void accept() override;

private:
    void OnBrowse();
    // The text and the file exclude each other.
    void ApplyRules();

    CDocumentUi& m_ui;
    ComposedGlobalGram m_globalGram;
    QLineEdit* m_to = nullptr;
    CSpinButton* m_toArrows = nullptr;
    CLimitedTextEdit* m_text = nullptr;
    QLineEdit* m_file = nullptr;
    QPushButton* m_browse = nullptr;
    QLineEdit* m_gwyId = nullptr;
};
