#include "mail/dialogs/LimitedTextEdit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>

#include <algorithm>

namespace {

int CharCost(QChar c) { return c == u'\n' ? 2 : 1; }

// The text as the document spells it, with its paragraph and line
// separators as line feeds.
QString PlainText(QString text)
{
    text.replace(QChar::ParagraphSeparator, u'\n');
    text.replace(QChar::LineSeparator, u'\n');
    return text;
}

// The longest start of text that costs no more than room bytes.
QString FittingStart(const QString& text, int room)
{
    qsizetype n = 0;
    while (n < text.size() && CharCost(text[n]) <= room)
        room -= CharCost(text[n++]);
    return text.left(n);
}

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

int CLimitedTextEdit::Room() const
{
    const QString selected = PlainText(textCursor().selectedText());
    return m_limit - (SentLength(toPlainText()) - SentLength(selected));
}

void CLimitedTextEdit::keyPressEvent(QKeyEvent* event)
{
    if (m_limit >= 0) {
        QString typed;
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            typed = QStringLiteral("\n");
        else if (!event->text().isEmpty() && event->text().front().isPrint())
            typed = event->text();
        if (!typed.isEmpty() && SentLength(typed) > Room()) {
            event->accept();
            QApplication::beep();
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

void CLimitedTextEdit::insertFromMimeData(const QMimeData* source)
{
    if (m_limit < 0 || !source || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    QString text = source->text();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    const QString fitting = FittingStart(text, Room());
    if (fitting.size() < text.size())
        QApplication::beep();
    if (fitting.isEmpty())
        return;
    QTextCursor cursor = textCursor();
    cursor.insertText(fitting);
    setTextCursor(cursor);
    ensureCursorVisible();
}

// What the keys and pastes cannot catch (text set by the program, an input
// method's composition): the change is found (the text between the part it
// shares with the previous text at its start and the part it shares at its
// end) and the end of what it inserted is dropped until the text fits. The
// cut clears the undo history: undoing it would only bring back text that
// is cut again.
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
    QString kept = now.left(keepEnd) + now.mid(insertedEnd);
    // Too long even without the insertion (the limit was lowered): the end
    // of the text goes as well.
    if (length > m_limit) {
        kept = FittingStart(kept, m_limit);
        keepEnd = std::min(keepEnd, kept.size());
    }

    m_cutting = true;
    const bool undo = isUndoRedoEnabled();
    setUndoRedoEnabled(false);
    QTextCursor cursor(document());
    cursor.select(QTextCursor::Document);
    cursor.insertText(kept);
    setUndoRedoEnabled(undo);
    m_cutting = false;

    QTextCursor caret = textCursor();
    caret.setPosition(static_cast<int>(keepEnd));
    setTextCursor(caret);
    m_accepted = toPlainText();
}
