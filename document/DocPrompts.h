#pragma once
// CDocPrompts: the seam's prompts role: modal message boxes, the progress
// dialog and the file choosers.
//
// The modal calls keep dispatching the main window's messages while they are
// open, so received data, acknowledgments and timers are handled meanwhile
// and may re-enter the document.

#include <optional>
#include <string>
#include <string_view>

// None: a plain box without an icon.
enum class MsgIcon { Exclamation, Information, None };
enum class MsgButtons { Ok, OkCancel };
enum class MsgAnswer { Ok, Cancel };

class CDocPrompts {
public:
    virtual ~CDocPrompts() = default;

    // A modal message box; the answer is Ok for a box with only OK.
    virtual MsgAnswer ShowMessage(std::string_view text, MsgIcon icon, MsgButtons buttons) = 0;

    // The modal progress dialog: title and total steps. True when it closed
    // with OK (the steps reached the total), false when the user cancelled.
    virtual bool RunProgress(std::string_view title, int total) = 0;
    // One step; at the total the dialog closes with OK. Ignored when closed.
    virtual void StepProgress() = 0;
    virtual bool IsProgressOpen() const = 0;
    // What the progress dialog waits for, shown under its bar ("Waiting for
    // the SC to acknowledge (Q)Function Command $QZS43, transmission 2 of
    // 6"): for the run that is open, or else the next one. A run that ends
    // forgets it.
    virtual void SetProgressDetail(std::string_view text) {}
    // Ends the open progress dialog as the user's Cancel would (the device
    // it waits on has gone); nothing when none is open.
    virtual void CancelProgress() {}

    // The "Save As" dialog for a document file (*.crv), proposing
    // currentPath; nothing when the user cancels.
    virtual std::optional<std::string> AskSaveAsPath(std::string_view currentPath) = 0;
    // The save-style dialog for a traffic log file (*.log), confirming before
    // an existing file is overwritten; nothing when the user cancels.
    virtual std::optional<std::string> AskLogFilePath() = 0;
    // The "..." button of the Message and Global Gram dialogs: an open-file
    // dialog for a file holding the body (existing files only, no filter);
    // nothing when the user cancels.
    virtual std::optional<std::string> AskMailBodyPath() = 0;
};
