/*
 * Turns converter text into a status line in two steps, so a caller that already has the size can
 * skip the parsing.
 */
#include "batch/Progress.h"

#include <QCoreApplication>

std::optional<QString> ProgressText(const QString& InputName, const QString& Text)
{
    const std::optional<QString> Size = ProgressSizeText(Text);
    if (!Size)
        return std::nullopt;
    return SizeStatusText(InputName, *Size);
}

QString SizeStatusText(const QString& InputName, const QString& SizeText)
{
    // Both values go in at once, so a "%2" inside a file name stays as it is.
    return QCoreApplication::translate("TBatchRun", "%1: decoding video %2").arg(InputName, SizeText);
}
