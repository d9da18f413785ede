/*
 * Cuts single fields out of the newline-separated document template and builds the window caption
 * from them.
 */
#include "ui/app/DocTemplate.h"

#include <QFileInfo>
#include <QStringList>

QString DocTemplateText(DocTemplateField field)
{
    // The enum value is the field's position; value gives an empty string beyond the last.
    return QString::fromLatin1(kDocTemplate).split(QLatin1Char('\n')).value(field);
}

QString DocumentDisplayName(const QString& path)
{
    if (path.isEmpty())
        return DocTemplateText(kDocNewName);
    return QFileInfo(path).fileName();
}

QString MainWindowCaption(const QString& documentPath)
{
    return DocTemplateText(kDocWindowTitle) + QStringLiteral(" - ")
           + DocumentDisplayName(documentPath);
}

QString DocumentFileFilter()
{
    return DocTemplateText(kDocFilter);
}
