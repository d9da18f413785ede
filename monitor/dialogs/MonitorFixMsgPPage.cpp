/*
 * Edits the fixed message in a text box that uses single line feeds, while the message itself uses
 * CR LF. Lengths are counted in the message's form throughout, so the limit applies to what is
 * sent. LimitTyping holds the length down during editing, Validate makes the final check and
 * converts the text into m_read, and Store, which must come after it, publishes that value.
 */
#include "monitor/dialogs/MonitorFixMsgPPage.h"

#include "monitor/dialogs/MonitorControls.h"
#include "ui/widgets/DialogChecks.h"

#include <QGroupBox>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QVBoxLayout>

namespace {

// A line break goes to the SC as CR LF.
qsizetype ScLength(const QString& text)
{
    // "ab", a line break and "cd" are 5 characters in the box but count as 6.
    return text.size() + text.count(QLatin1Char('\n'));
}

QString ShownText(const std::string& message)
{
    QString text = QString::fromLatin1(message.data(), static_cast<qsizetype>(message.size()));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

std::string ScText(QString text)
{
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    const QByteArray bytes = text.toLatin1();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

} // namespace

CMonitorFixMsgPPage::CMonitorFixMsgPPage(QWidget* parent)
    : CPropertyPage(QStringLiteral("Fixed Message"), parent)
{
    auto* box = new QGroupBox(QStringLiteral("Fixed Message"), this);
    m_edit = new QPlainTextEdit(box);
    SetControlId(m_edit, 1151);
    m_edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_edit->setTabChangesFocus(true);
    m_edit->setAccessibleName(box->title());
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->addWidget(m_edit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    connect(m_edit, &QPlainTextEdit::textChanged, this, &CMonitorFixMsgPPage::LimitTyping);
}

void CMonitorFixMsgPPage::Load()
{
    m_shown = ShownText(m_fixedMessage);
    // Set before the text goes in, because setPlainText triggers LimitTyping, which must accept
    // the loaded length.
    m_length = ScLength(m_shown);
    m_edit->setPlainText(m_shown);
}

// What typing or pasting adds beyond the limit is taken off again before
// the cursor, where it went in. A text that was already too long may still
// shrink.
void CMonitorFixMsgPPage::LimitTyping()
{
    qsizetype length = ScLength(m_edit->toPlainText());
    // An overlong text lowers its own ceiling as it shrinks: 10 over the limit, less 3 deleted,
    // leaves 7 over as the new maximum.
    const qsizetype allowed = qMax<qsizetype>(kMaxChars, m_length);
    if (length > allowed) {
        // Removing characters would otherwise signal textChanged and enter this function again.
        const QSignalBlocker block(m_edit);
        QTextCursor cursor = m_edit->textCursor();
        while (length > allowed && cursor.position() > 0) {
            cursor.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
            // A selected line break appears as a paragraph separator; turned into a line feed, it
            // counts as 2 like elsewhere.
            length -= ScLength(cursor.selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n')));
            cursor.removeSelectedText();
        }
        m_edit->setTextCursor(cursor);
    }
    m_length = length;
}

bool CMonitorFixMsgPPage::Validate()
{
    const QString text = m_edit->toPlainText();
    if (ScLength(text) > kMaxChars)
        return Refuse(m_edit, TextLimitText(kMaxChars));
    // Unedited text returns the original bytes, so a lone line feed in the message is not
    // rewritten as CR LF.
    m_read = text == m_shown ? m_fixedMessage : ScText(text);
    return true;
}

void CMonitorFixMsgPPage::Store()
{
    m_fixedMessage = m_read;
}
