/*
 * Connects a read-only text widget to a byte line: received chunks go through m_model and are
 * redrawn whole, while keys, pasted text and input method commits leave as bytes through m_input.
 * Nothing typed is put into the text here. event claims the terminal's key combinations from the
 * window's shortcuts, and keyPressEvent then sorts them: copy and paste first, control letters
 * next, then keys with text, and the rest to the base class.
 */
#include "ui/terminal/TerminalView.h"

#include "ui/widgets/FixedPitchFont.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextCursor>

CVeltraxTerminalView::CVeltraxTerminalView(QWidget* parent)
    : QPlainTextEdit(parent)
{
    setFont(FixedPitchFont());
    setReadOnly(true);
    // setReadOnly sets interaction flags of its own, so these have to come after it.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setUndoRedoEnabled(false);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setFocusPolicy(Qt::StrongFocus);
}

std::string CVeltraxTerminalView::AppendReceived(std::string_view chunk)
{
    std::string processed = m_model.Append(chunk);
    const std::string shown = CTerminalText::DisplayText(m_model.Text());
    // The whole text is set again because a chunk may also trim the start or erase characters
    // already shown.
    setPlainText(QString::fromLatin1(shown.data(), static_cast<qsizetype>(shown.size())));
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
    for (QChar c : text) {
        // The line carries single bytes: characters beyond them are dropped.
        if (c.unicode() <= 0xFF)
            m_input(static_cast<uint8_t>(c.unicode()));
    }
}

namespace {

const QKeySequence kCopyKeys(Qt::CTRL | Qt::SHIFT | Qt::Key_C);
const QKeySequence kPasteKeys(Qt::CTRL | Qt::SHIFT | Qt::Key_V);

bool IsControlLetter(const QKeyEvent* event)
{
    // The modifiers must be exactly Ctrl, so Ctrl+Shift+C is no control letter and stays free for
    // copying.
    return event->modifiers() == Qt::ControlModifier && event->key() >= Qt::Key_A && event->key() <= Qt::Key_Z;
}

bool Matches(const QKeyEvent* event, const QKeySequence& keys)
{
    return QKeySequence(event->keyCombination()) == keys;
}

} // namespace

void CVeltraxTerminalView::CopySelection()
{
    copy();
}

void CVeltraxTerminalView::PasteAsTyped()
{
    QString text = QApplication::clipboard()->text();
    // A line end goes out as the Enter key sends it.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    // CR LF has to be replaced first: otherwise "a\r\nb" would go out with two carriage returns.
    text.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    SendText(text);
}

void CVeltraxTerminalView::ClearText()
{
    // Both copies are emptied; with m_model left full, the next chunk would bring the old text
    // back.
    m_model.Clear();
    clear();
}

QMenu* CVeltraxTerminalView::MakeContextMenu()
{
    auto* menu = new QMenu(this);
    QAction* copyAction = menu->addAction(QStringLiteral("&Copy"), this, &CVeltraxTerminalView::CopySelection);
    copyAction->setShortcut(kCopyKeys);
    copyAction->setEnabled(textCursor().hasSelection());
    QAction* pasteAction = menu->addAction(QStringLiteral("&Paste"), this, &CVeltraxTerminalView::PasteAsTyped);
    pasteAction->setShortcut(kPasteKeys);
    pasteAction->setEnabled(m_input && !QApplication::clipboard()->text().isEmpty());
    menu->addSeparator();
    menu->addAction(QStringLiteral("Select &All"), this, &QPlainTextEdit::selectAll)->setEnabled(!document()->isEmpty());
    menu->addAction(QStringLiteral("C&lear"), this, &CVeltraxTerminalView::ClearText)->setEnabled(!document()->isEmpty());
    return menu;
}

void CVeltraxTerminalView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = MakeContextMenu();
    // popup returns at once, so the menu deletes itself on closing; otherwise each one would live
    // as long as the view.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

bool CVeltraxTerminalView::event(QEvent* event)
{
    // Ctrl and a letter is the SC's, before any command of the window.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (IsControlLetter(key) || Matches(key, kCopyKeys) || Matches(key, kPasteKeys)) {
            // Accepting the override makes Qt deliver the combination as an ordinary key press
            // instead of running a shortcut.
            event->accept();
            return true;
        }
    }
    return QPlainTextEdit::event(event);
}

void CVeltraxTerminalView::keyPressEvent(QKeyEvent* event)
{
    if (Matches(event, kCopyKeys)) {
        CopySelection();
        event->accept();
        return;
    }
    if (Matches(event, kPasteKeys)) {
        PasteAsTyped();
        event->accept();
        return;
    }
    // Ctrl and a letter is its control byte, whatever text the platform
    // attaches to the key.
    if (IsControlLetter(event)) {
        // Ctrl+A gives 1 and Ctrl+Z gives 26.
        if (m_input)
            m_input(static_cast<uint8_t>(event->key() - Qt::Key_A + 1));
        event->accept();
        return;
    }
    const QString text = event->text();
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
    // Text still being composed is not sent, only what the input method commits.
    SendText(event->commitString());
    event->accept();
}
