#pragma once
// CVeltraxTerminalView: Terminal mode's only view. It shows what the SC sends
// as plain text and hands every typed character, as one byte, to its input
// callback at once; typed characters are not shown (the SC echoes what it
// wants shown). The text logic is CTerminalText's.
//
// Ctrl and a letter goes to the SC as its control byte (Ctrl+C is 0x03), so
// the terminal copies with Ctrl+Shift+C and pastes with Ctrl+Shift+V (the
// clipboard's text is sent as if typed); its context menu offers Copy, Paste,
// Select All and Clear with those keys.

#include "ui/terminal/TerminalText.h"

#include <QPlainTextEdit>

class QMenu;

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class CVeltraxTerminalView : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit CVeltraxTerminalView(QWidget* parent = nullptr);

    using ByteSink = std::function<void(uint8_t byte)>;
    void SetInputSink(ByteSink sink) { m_input = std::move(sink); }

    // Adds a received chunk (see CTerminalText::Append), shows the result
    // with the caret at its end, and returns the processed text for the
    // traffic log.
    std::string AppendReceived(std::string_view chunk);

    const CTerminalText& Model() const { return m_model; }

    // The context menu's commands.
    void CopySelection();
    void PasteAsTyped();
    void ClearText();
    // The context menu as it would open now (the caller owns it).
    QMenu* MakeContextMenu();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    void SendText(const QString& text);

    CTerminalText m_model;
    ByteSink m_input;
};
