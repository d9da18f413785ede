/*
 * Builds the small controls the mail dialogs share and moves text between them and the records.
 * The makers give each control its id and hand it to its Qt parent, which owns it from then on.
 * Message text and file names go through separate conversions, and LoadBodyFields uses both before
 * it calls LoadMailBody.
 */
#include "mail/dialogs/MailFields.h"

#include "mail/MailBody.h"
#include "ui/widgets/SpinButton.h"

#include <QFile>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include <algorithm>

QLineEdit* MakeByteEdit(QWidget* parent, int id)
{
    auto* edit = new QLineEdit(parent);
    SetControlId(edit, id);
    edit->setMaxLength(3);
    // The pattern matches an empty field too, so the number can be cleared while typing. 300 also
    // passes here and is left to the check on reading.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    const QFontMetrics fm(edit->font());
    edit->setMaximumWidth(fm.horizontalAdvance(QStringLiteral("00000")) + 16);
    return edit;
}

CSpinButton* MakeUpDown(QWidget* parent, QLineEdit* edit, int stepMax)
{
    auto* arrows = new CSpinButton(parent);
    SetControlId(arrows, kIdIndicatorArrows);
    arrows->SetBuddy(edit);
    arrows->SetRange(0, stepMax);
    return arrows;
}

QLineEdit* MakeRefNumField(QWidget* parent, uint8_t shownRef)
{
    auto* edit = new QLineEdit(QString::number(shownRef), parent);
    SetControlId(edit, kIdRefNum);
    edit->setReadOnly(true);
    // It looks as it behaves: on the window's face, not the white of a field
    // that takes typing.
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    edit->setPalette(palette);
    // Shown for reference only: reachable by the mouse to copy it, but not a
    // stop on the way through the fields.
    edit->setFocusPolicy(Qt::ClickFocus);
    const QFontMetrics fm(edit->font());
    edit->setMaximumWidth(fm.horizontalAdvance(QStringLiteral("00000")) + 16);
    return edit;
}

QPushButton* MakeBrowseButton(QWidget* parent)
{
    auto* button = new QPushButton(QStringLiteral("..."), parent);
    SetControlId(button, kIdBrowse);
    // In a dialog a push button is an auto-default one unless told otherwise, and Enter on it
    // would open the file chooser instead of pressing OK.
    button->setAutoDefault(false);
    const QFontMetrics fm(button->font());
    button->setFixedWidth(std::max(fm.horizontalAdvance(QStringLiteral("...")) + 20, fm.height() * 2));
    return button;
}

void SetTabChain(std::initializer_list<QWidget*> widgets)
{
    QWidget* previous = nullptr;
    for (QWidget* widget : widgets) {
        // The first widget has no predecessor, so n widgets make n - 1 links.
        if (previous)
            QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}

bool LoadBodyFields(CDocumentUi& ui, QPlainTextEdit* text, QLineEdit* file, uint32_t limit,
                    std::span<uint8_t> buffer, uint32_t& length)
{
    const std::string path = ToLocalPath(file->text());
    if (LoadMailBody(ui, ToSingleByte(text->toPlainText()), path, limit, buffer, length))
        return true;
    if (path.empty())
        text->setFocus(Qt::OtherFocusReason);
    else
        file->setFocus(Qt::OtherFocusReason);
    return false;
}

// One byte per UTF-16 unit: "é" becomes 0xE9 and the euro sign '?', so the byte count equals the
// QString's length.
std::string ToSingleByte(const QString& text) { return text.toLatin1().toStdString(); }

QString FromSingleByte(const std::string& text)
{
    // The size is passed along, so a zero byte inside the text does not end it.
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// Latin-1 would turn a name with other letters into question marks, and the file would not be
// found.
std::string ToLocalPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

QString FromLocalPath(const std::string& path) { return QFile::decodeName(path.c_str()); }
