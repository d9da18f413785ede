#pragma once
// The mail composition dialogs as the main window runs them for the
// document's commands. Each runs modally on the record it is given; true on
// OK with the record holding the user's values, false on Cancel with the
// record untouched.
//
// The Message and Global Gram dialogs need the windows' side of the document
// interface: its message boxes show the body loader's messages and the
// dialogs' notices, and AskMailBodyPath is the "..." button's file chooser.
// The main window passes itself:
//
//     bool CMainFrame::ComposeMessage(ComposedMessage& m) { return RunMessageDialog(this, m, *this); }

#include <cstdint>

class CDocumentUi;
class QWidget;
struct ComposedMessage;
struct ComposedReport;
struct ComposedGlobalGram;

// "Message" (with "Message Detail"): on OK the recipients are encoded and
// the body loaded.
bool RunMessageDialog(QWidget* parent, ComposedMessage& message, CDocumentUi& ui);
// "Report".
bool RunReportDialog(QWidget* parent, ComposedReport& report);
// "Global Gram": on OK the body is loaded.
bool RunGlobalGramDialog(QWidget* parent, ComposedGlobalGram& globalGram, CDocumentUi& ui);
// "Setting Mha_ref_num": value is the counter; OK takes 0 ... 254 only.
bool RunMhaRefNumDialog(QWidget* parent, uint8_t& value);
