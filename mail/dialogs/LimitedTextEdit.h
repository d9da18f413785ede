#pragma once
// CLimitedTextEdit: the multi-line text of a message or GlobalGram. Enter
// makes a new line and Tab moves to the next field. The text never grows
// beyond its limit in bytes as it will be sent, where each line break is the
// two bytes CR LF: typing, pasting or setting more keeps only what fits, so
// what the user sees is what goes out.

#include <QPlainTextEdit>

class CLimitedTextEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit CLimitedTextEdit(QWidget* parent = nullptr);

    // The limit in bytes; negative for none. A text already longer is cut.
    void SetLimit(int bytes);
    int Limit() const { return m_limit; }

    // The length of text as sent: its characters, and one more for each
    // line break.
    static int SentLength(const QString& text);

private:
    void OnTextChanged();

    int m_limit = -1;
    QString m_accepted;   // the text as it stood after the last change
    bool m_cutting = false;
};
