#pragma once
#include "journal/BatchJournal.h"

#include <QList>

class TVideoListModel;

// A cut-off batch taken up from its journal: its rows put into List (its direction's) as the
// batch left them, made rows with their outputs, failed rows with their marks and reasons.
// Returns the rows of List still to convert, in list order: those not done, and made rows
// whose output has gone since. A row whose input has gone or changed (size or date) since
// the batch began fails, saying so, and is not converted.
QList<int> RestoreJournalRows(const TJournalContents& Contents, TVideoListModel& List);
