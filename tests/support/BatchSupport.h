#pragma once
// Support for the tests of the batch: ticking a batch to its end.
#include "tests/support/TestSupport.h"

class TBatchRun;

// Ticks the batch until it is over or the time runs out; returns whether it ended.
bool FinishBatch(TBatchRun& Batch, int TimeoutMs = 20000);

// The file being written for the output named OutputName (its hidden name while its converter
// or its check is at work), else the output itself in the batch's folder.
QString WrittenFile(const TBatchRun& Batch, const QString& OutputName);
