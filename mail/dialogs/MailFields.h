#pragma once
// Pieces shared by the mail composition dialogs: the resource ids their
// controls carry as object names, the number fields and their up-down
// arrows, the read-only reference field, the "..." button, the loading of the
// body, and the conversions between the records' single-byte text and the
// controls. The OK/Cancel row comes from ui/widgets/DialogButtons.h.

#include "ui/widgets/ControlIds.h"
#include "ui/widgets/DialogButtons.h"
#include <QString>
#include <QWidget>

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>

class CDocumentUi;
class CSpinButton;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The controls' resource ids; each control's object name is its id in the
// form "IDC_<id>" (see ControlName), so a caller finds it with FindControl.
enum MailControlId : int {
    kIdOk = 1,
    kIdCancel = 2,
    kIdPolledImmediately = 1012,
    kIdPolledQueued = 1013,
    kIdSubject = 1085,
    kIdIndicatorKind = 1086,
    kIdAddressKind = 1087,
    kIdIndicator = 1088,        // the number edit
    kIdIndicatorArrows = 1089,  // its up-down arrows
    kIdAddress = 1090,
    kIdPrimary = 1091,
    kIdCopied = 1092,
    kIdBlind = 1093,
    kIdAdd = 1094,
    kIdDelete = 1095,
    kIdRecipients = 1096,
    kIdGlobalGramText = 1097,
    kIdDetail = 1098,
    kIdFile = 1099,
    kIdBrowse = 1100,
    kIdMessageText = 1104,
    kIdGwyId = 1105,
    kIdDefault = 1106,
    kIdRefNum = 1107,
    kIdUserData1 = 1108,        // 1108 ... 1113: user data bytes 1 to 6
    kIdServType = 1175,
    kIdBodyType = 1176,
};


// An edit for an unsigned byte: up to three digits can be typed; the range
// is checked when the dialog reads it back.
QLineEdit* MakeByteEdit(QWidget* parent, int id);
// The up-down arrows (kIdIndicatorArrows) of an O/R indicator edit, stepping
// it within 0 ... stepMax; the edit itself may take a number beyond them.
CSpinButton* MakeUpDown(QWidget* parent, QLineEdit* edit, int stepMax);
// The read-only "mha ref num" field showing the reference the submission
// will carry.
QLineEdit* MakeRefNumField(QWidget* parent, uint8_t shownRef);

// The "..." button beside a file field, only as wide as its text needs.
QPushButton* MakeBrowseButton(QWidget* parent);

// Tab goes through the widgets in this order.
void SetTabChain(std::initializer_list<QWidget*> widgets);

// The body from the text edit or the file field (see LoadMailBody); when it
// cannot be had, the focus goes to the field it was to come from.
bool LoadBodyFields(CDocumentUi& ui, QPlainTextEdit* text, QLineEdit* file, uint32_t limit,
                    std::span<uint8_t> buffer, uint32_t& length);

// The records hold single-byte text; a character the byte set cannot hold
// becomes '?'.
std::string ToSingleByte(const QString& text);
QString FromSingleByte(const std::string& text);
// File names as the file system spells them.
std::string ToLocalPath(const QString& path);
QString FromLocalPath(const std::string& path);
