#pragma once
// The texts of the program's document type: seven fields separated by
// newlines, as the main window, the file dialogs and the desktop's file
// association use them.

#include <QString>

enum DocTemplateField {
    kDocWindowTitle = 0, // "Corvane for QZ-T100/200 Series"
    kDocNewName,         // "New Connection"
    kDocShortName,       // "Corv"
    kDocFilter,          // "Corv Files (*.crv)"
    kDocExtension,       // ".crv"
    kDocTypeId,          // "Corvane.Document"
    kDocTypeName,        // "Corv Document"
};

inline constexpr char kDocTemplate[] =
    "Corvane for QZ-T100/200 Series\nNew Connection\nCorv\nCorv Files (*.crv)\n.crv\n"
    "Corvane.Document\nCorv Document";

// One field of the template; empty for an index outside it.
QString DocTemplateText(DocTemplateField field);
// The document's name as the caption shows it: "New Connection" without a
// path, otherwise the file's name.
QString DocumentDisplayName(const QString& path);
// "Corvane for QZ-T100/200 Series - " and the document's name.
QString MainWindowCaption(const QString& documentPath);
// The filter of the open and save dialogs: "Corv Files (*.crv)".
QString DocumentFileFilter();
