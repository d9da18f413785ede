#include "mail/dialogs/LimitedTextEdit.h"

#include <QTextCursor>

#include <algorithm>

namespace {

int CharCost(QChar c) { return c == u'\n' ? 2 : 1; }

} // namespace

CLimitedTextEdit::CLimitedTextEdit(QWidget* parent) : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(this, &QPlainTextEdit::textChanged, this, &CLimitedTextEdit::OnTextChanged);
}

int CLimitedTextEdit::SentLength(const QString& text)
{
    return static_cast<int>(text.size() + text.count(u'\n'));
}

void CLimitedTextEdit::SetLimit(int bytes)
{
    m_limit = bytes;
    OnTextChanged();
}

// Finds what the last change inserted (the text between the part it shares
// with the previous text at its start and the part it shares at its end) and
// drops the end of the insertion until the text fits. The cut joins the
// change's own undo step, so undo takes both back together.
void CLimitedTextEdit::OnTextChanged()
{
    if (m_cutting)
        return;
    const QString now = toPlainText();
    int length = SentLength(now);
    if (m_limit < 0 || length <= m_limit) {
        m_accepted = now;
        return;
    }

    const qsizetype shorter = std::min(now.size(), m_accepted.size());
    qsizetype prefix = 0;
    while (prefix < shorter && now[prefix] == m_accepted[prefix])
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < shorter - prefix && now[now.size() - 1 - suffix] == m_accepted[m_accepted.size() - 1 - suffix])
        ++suffix;
    const qsizetype insertedEnd = now.size() - suffix;

    qsizetype keepEnd = insertedEnd;
    while (length > m_limit && keepEnd > prefix)
        length -= CharCost(now[--keepEnd]);

    m_cutting = true;
    QTextCursor cursor(document());
    cursor.joinPreviousEditBlock();
    if (length <= m_limit) {
        cursor.setPosition(static_cast<int>(keepEnd));
        cursor.setPosition(static_cast<int>(insertedEnd), QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    } else {
        // Too long even without the insertion (the limit was lowered): the
        // end of the text goes as well.
        QString kept = now.left(keepEnd) + now.mid(insertedEnd);
        while (!kept.isEmpty() && SentLength(kept) > m_limit)
            kept.chop(1);
        keepEnd = std::min(keepEnd, kept.size());
        cursor.select(QTextCursor::Document);
        cursor.insertText(kept);
    }
    cursor.endEditBlock();
    m_cutting = false;

    QTextCursor caret = textCursor();
    caret.setPosition(static_cast<int>(keepEnd));
    setTextCursor(caret);
    m_accepted = toPlainText();
}
