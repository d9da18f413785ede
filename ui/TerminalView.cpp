/*
 * Shows received bytes as text and hands typed characters to the input sink one byte at a time.
 * Typing never changes the display directly: only AppendReceived does, by running the chunk
 * through the text model and showing the model's whole text again.
 */
#include "ui/TerminalView.h"

#include <QFontDatabase>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextCursor>

CVeltraxTerminalView::CVeltraxTerminalView(QWidget* parent)
    : QPlainTextEdit(parent)
{
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Every chunk replaces the whole document, so an undo history would serve nothing.
    setUndoRedoEnabled(false);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setFocusPolicy(Qt::StrongFocus);
}

std::string CVeltraxTerminalView::AppendReceived(std::string_view chunk)
{
    std::string processed = m_model.Append(chunk);
    const std::string shown = CTerminalText::DisplayText(m_model.Text());
    setPlainText(QString::fromLatin1(shown.data(), static_cast<qsizetype>(shown.size())));
    // setPlainText puts the cursor back at the start; moving it to the end keeps the newest text
    // in view.
    QTextCursor cursor = textCursor();
    cursor.movePosition(QTextCursor::End);
    setTextCursor(cursor);
    ensureCursorVisible();
    return processed;
}

void CVeltraxTerminalView::SendText(const QString& text)
{
    if (!m_input)
        return;
    // For example, U+00E9 goes out as byte E9, while U+20AC is dropped.
    for (QChar c : text) {
        // The line carries single bytes: characters beyond them are dropped.
        if (c.unicode() <= 0xFF)
            m_input(static_cast<uint8_t>(c.unicode()));
    }
}

void CVeltraxTerminalView::keyPressEvent(QKeyEvent* event)
{
    const QString text = event->text();
    // Control characters count as text too, so Enter is sent and does not move the cursor.
    if (!text.isEmpty()) {
        SendText(text);
        event->accept();
        return;
    }
    // Keys without a character (the arrows, Page Up...) move through the
    // text as in any read-only text.
    QPlainTextEdit::keyPressEvent(event);
}

void CVeltraxTerminalView::inputMethodEvent(QInputMethodEvent* event)
{
    // Only committed text is sent, not what is still being composed.
    SendText(event->commitString());
    event->accept();
}
