#include "batch/BatchTracker.h"

#include "batch/BatchProgress.h"

#include <QStringList>

QString FiguresText(const TBatchFigures& Figures)
{
    QStringList Parts;
    if (Figures.File > 0)
        Parts << QStringLiteral("%1 of %2").arg(Figures.File).arg(Figures.FileCount);
    if (Figures.Paused)
        Parts << QStringLiteral("paused");
    else if (Figures.TimeLeftMs)
        Parts << TimeLeftText(*Figures.TimeLeftMs);
    return Parts.join(QStringLiteral(" \u00B7 "));
}
