#pragma once
// Support for the tests of the batch: ticking a batch to its end.
#include "tests/support/TestSupport.h"

class TBatchRun;

// Ticks the batch until it is over or the time runs out; returns whether it ended.
bool FinishBatch(TBatchRun& Batch, int TimeoutMs = 20000);
