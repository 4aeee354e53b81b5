/*
 * Drives a batch to its end by calling its timer handler by hand between short waits.
 */
#include "tests/support/BatchSupport.h"

#include "batch/BatchRun.h"

#include <QElapsedTimer>
#include <QTest>

bool FinishBatch(TBatchRun& Batch, int TimeoutMs)
{
    QElapsedTimer Clock;
    Clock.start();
    while (Clock.elapsed() < TimeoutMs) {
        if (!Batch.IsBusy())
            return true;
        // This runs the event loop, so the batch is asked again before it is ticked.
        QTest::qWait(10);
        if (Batch.IsBusy())
            Batch.TimerTimer();
    }
    return false;
}
