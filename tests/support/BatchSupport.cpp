/*
 * Ticks a batch by hand between short turns of the event loop, and finds where an output's bytes
 * currently are.
 */
#include "tests/support/BatchSupport.h"

#include "batch/BatchRun.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTest>

bool FinishBatch(TBatchRun& Batch, int TimeoutMs)
{
    QElapsedTimer Clock;
    Clock.start();
    while (Clock.elapsed() < TimeoutMs) {
        if (!Batch.IsBusy())
            return true;
        QTest::qWait(10);
        // Events handled during the wait may have ended the batch, so it is asked again before the
        // tick.
        if (Batch.IsBusy())
            Batch.TimerTimer();
    }
    return false;
}

QString WrittenFile(const TBatchRun& Batch, const QString& OutputName)
{
    for (int Row = 0; Row < Batch.RowCount(); ++Row)
        if (QFileInfo(Batch.OutputFile(Row)).fileName() == OutputName && !Batch.WorkFile(Row).isEmpty() &&
            QFileInfo::exists(Batch.WorkFile(Row)))
            return Batch.WorkFile(Row);
    // Also reached when no row has that name, so this path may not exist.
    return Batch.OutputFolder() + u'/' + OutputName;
}
