/*
 * Joins the figures that apply with a middle dot: File 0 drops the count, and a pause takes the
 * place of the time left.
 */
#include "batch/BatchTracker.h"

#include "batch/BatchProgress.h"

#include <QCoreApplication>
#include <QStringList>

QString FiguresText(const TBatchFigures& Figures)
{
    QStringList Parts;
    if (Figures.File > 0)
        Parts << FileOfText(Figures.File, Figures.FileCount);
    if (Figures.Paused)
        Parts << QCoreApplication::translate("TBatchProgress", "paused");
    else if (Figures.TimeLeftMs)
        Parts << TimeLeftText(*Figures.TimeLeftMs);
    return Parts.join(QStringLiteral(" \u00B7 "));
}
