/*
 * Writes the text without adding a line end, then flushes the stream.
 */
#include "ui/app/PrintText.h"

#include <QByteArray>

void PrintText(FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    std::fflush(stream);
}
