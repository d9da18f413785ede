#pragma once
// CLimitedTextEdit: the multi-line text of a message or GlobalGram. Enter
// makes a new line and Tab moves to the next field. The text never grows
// beyond its limit in bytes as it will be sent, where each line break is the
// two bytes CR LF, so what the user sees is what goes out: a key that would
// pass the limit is refused, a paste or drop keeps what fits, and text set
// by the program or composed by an input method is cut to fit.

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

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    // Bytes left for an insertion that replaces the selection.
    int Room() const;
    void OnTextChanged();

    int m_limit = -1;
    QString m_accepted;   // the text as it stood after the last change
    bool m_cutting = false;
};
