#pragma once
// CMonitorFixMsgPPage: "Fixed Message", the text a condition sends as its
// "Fixed Message" item: at most 200 characters, Return starting a new line.
//
// The SC's texts are single-byte with CR LF line ends: a line break is kept
// as CR LF and counts as two of the 200 characters. Typing stops at the
// limit; a longer text the SC gave is shown whole and leaving the page then
// asks for no more than 200 characters. A text left as it was shown keeps
// its bytes exactly.


#include "ui/widgets/PropertySheet.h"

#include <QString>

#include <string>

class QPlainTextEdit;

class CMonitorFixMsgPPage : public CPropertyPage {
    Q_OBJECT
public:
    static constexpr int kMaxChars = 200;

    explicit CMonitorFixMsgPPage(QWidget* parent = nullptr);

    // The page's value: seeded before the sheet is shown, read after OK.
    std::string m_fixedMessage;

    void Load() override;
    bool Validate() override;
    void Store() override;

private:
    void LimitTyping();

    QPlainTextEdit* m_edit = nullptr;
    QString m_shown;        // the text as Load put it into the edit
    qsizetype m_length = 0;  // its length as the SC counts it, after the last edit
    std::string m_read;
};
