/*
 * Builds the Global Gram dialog and turns its fields back into a ComposedGlobalGram. The
 * constructor fills the fields from the record it is given; from then on ApplyRules runs on each
 * change of the text or the file name and keeps only one of the two sources open. On OK, accept
 * checks the fields, loads the body and replaces the stored record only when all of that has
 * succeeded.
 */
#include "mail/dialogs/GlobalGramDlg.h"

#include "document/DocumentUi.h"
#include "mail/dialogs/LimitedTextEdit.h"
#include "mail/dialogs/MailFields.h"
#include "ui/widgets/DialogChecks.h"
#include "ui/widgets/SpinButton.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

constexpr int kMaxIndicator = 15;

} // namespace

CGlobalGramDlg::CGlobalGramDlg(const ComposedGlobalGram& globalGram, CDocumentUi& ui, QWidget* parent)
    : QDialog(parent), m_ui(ui), m_globalGram(globalGram)
{
    setWindowTitle(QStringLiteral("Global Gram"));

    // The widgets are created with a parent, which deletes them, so the members are plain pointers
    // and need no cleanup.
    m_to = MakeByteEdit(this, kIdIndicator);
    m_toArrows = MakeUpDown(this, m_to, kMaxIndicator);
    auto* toLabel = new QLabel(QStringLiteral("&To :"), this);
    toLabel->setBuddy(m_to);

    auto* textBox = new QGroupBox(QStringLiteral("&User Data"), this);
    m_text = new CLimitedTextEdit(textBox);
    SetControlId(m_text, kIdGlobalGramText);
    // The same limit goes to LoadBodyFields in accept, so typed text is held to what the loader
    // takes without asking.
    m_text->SetLimit(static_cast<int>(kMaxGlobalGramBody));
    (new QVBoxLayout(textBox))->addWidget(m_text);

    m_file = new QLineEdit(this);
    SetControlId(m_file, kIdFile);
    auto* fileLabel = new QLabel(QStringLiteral("&File :"), this);
    fileLabel->setBuddy(m_file);
    m_browse = MakeBrowseButton(this);

    auto* refBox = new QGroupBox(QStringLiteral("mha ref num"), this);
    (new QVBoxLayout(refBox))->addWidget(MakeRefNumField(refBox, globalGram.shownRef));
    auto* gwyBox = new QGroupBox(QStringLiteral("&Gwy ID"), this);
    m_gwyId = MakeByteEdit(gwyBox, kIdGwyId);
    (new QVBoxLayout(gwyBox))->addWidget(m_gwyId);

    QPushButton* ok = nullptr;
    // Also hands back the OK button through ok, which the tab chain below needs as its last stop.
    QWidget* okCancel = MakeOkCancelRow(this, &ok);

    auto* toRow = new QHBoxLayout;
    toRow->addWidget(toLabel);
    toRow->addLayout(EditWithArrows(m_to, m_toArrows));
    toRow->addStretch(1);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(fileLabel);
    fileRow->addWidget(m_file, 1);
    fileRow->addWidget(m_browse);
    auto* lowerRow = new QHBoxLayout;
    lowerRow->addWidget(refBox);
    lowerRow->addWidget(gwyBox);
    lowerRow->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(toRow);
    layout->addWidget(textBox, 1);
    layout->addLayout(fileRow);
    layout->addLayout(lowerRow);
    layout->addWidget(okCancel);

    resize(fontMetrics().averageCharWidth() * 90, fontMetrics().height() * 30);

    SetTabChain({m_to, m_text, m_file, m_browse, m_gwyId, ok});

    m_to->setText(QString::number(globalGram.to));
    m_gwyId->setText(QString::number(globalGram.gwyId));

    connect(m_text, &QPlainTextEdit::textChanged, this, &CGlobalGramDlg::ApplyRules);
    connect(m_file, &QLineEdit::textChanged, this, &CGlobalGramDlg::ApplyRules);
    connect(m_browse, &QPushButton::clicked, this, &CGlobalGramDlg::OnBrowse);
    // The signals report only later changes, so the first state has to be set by hand.
    ApplyRules();
}

void CGlobalGramDlg::ApplyRules()
{
    // Each source is enabled only while the other is empty. With both empty both are open;
    // clearing the one in use opens the other again.
    m_text->setEnabled(m_file->text().isEmpty());
    const bool noText = m_text->document()->isEmpty();
    m_file->setEnabled(noText);
    m_browse->setEnabled(noText);
}

void CGlobalGramDlg::OnBrowse()
{
    // An empty result leaves the file name as it was.
    if (const std::optional<std::string> path = m_ui.AskMailBodyPath())
        m_file->setText(FromLocalPath(*path));
    ApplyRules();
}

void CGlobalGramDlg::accept()
{
    // Works on a copy, so a field that fails halfway leaves the record GlobalGram() returns
    // unchanged.
    ComposedGlobalGram out = m_globalGram;
    int value = 0;
    if (!ReadIntField(m_to, 0, kMaxIndicator, value))
        return;
    out.to = static_cast<uint8_t>(value);
    // The range 0 to 255 makes the cast to one byte lossless.
    if (!ReadIntField(m_gwyId, 0, 255, value))
        return;
    out.gwyId = static_cast<uint8_t>(value);
    if (!LoadBodyFields(m_ui, m_text, m_file, kMaxGlobalGramBody, out.body, out.bodyLength))
        return;
    // Stored before the base class closes the dialog, so the caller finds the finished record once
    // the dialog is accepted.
    m_globalGram = out;
    QDialog::accept();
}
