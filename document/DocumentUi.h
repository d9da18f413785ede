#pragma once
// CDocumentUi: everything the connection document needs from the windows,
// in four roles: the timers (CLinkTimers), the prompts (CDocPrompts: message
// boxes, progress, file choosers), the views (CDocViews) and the dialogs
// (CDocDialogs). A part that needs one role takes only that one (the link
// takes the timers, the progress handle the prompts).
//
// The document, the link and the flows never touch a window directly: they
// reach the main window's timers, message boxes, the progress dialog, the
// views and the file dialogs through these interfaces. The desktop program
// implements it on its main frame; the test harness implements it on a
// virtual clock with a scripted user.
//
// Every call is made on the user-interface thread. The modal calls
// (ShowMessage, RunProgress and the dialogs) keep dispatching the main
// window's messages while they are open, so received data, acknowledgments
// and timers are handled meanwhile and may re-enter the document.

#include "document/DocDialogs.h"
#include "document/DocPrompts.h"
#include "document/DocViews.h"
#include "serial/LinkTimers.h"

// Not a link timer: while the port waits for a lost device to come back,
// one attempt to open it each period.
constexpr int kReconnectTimer = 4;
constexpr unsigned kReconnectPeriodMs = 1000;

class CDocumentUi : public CLinkTimers, public CDocPrompts, public CDocViews, public CDocDialogs {};
