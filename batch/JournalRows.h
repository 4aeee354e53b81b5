#pragma once
#include "journal/BatchJournal.h"

#include <QList>
#include <vector>

class TVideoListModel;
enum class TBatchEnd;

// A list's rows as a new batch's journal begins with them: every row of List as it stands, made
// rows whose outputs are in OutputFolder with them, failed rows with their reasons, each input
// with its size and date; the batch marks its own rows waiting.
std::vector<TJournalRow> ListedJournalRows(const TVideoListModel& List, const QString& OutputFolder);

// How the journal names a batch's end.
QString JournalEndWord(TBatchEnd End);

// A cut-off batch taken up from its journal: its rows put into List (its direction's) as the
// batch left them, made rows with their outputs, failed rows with their marks and reasons.
// Returns the rows of List still to convert, in list order: those not done, and made rows
// whose output has gone since. A row whose input has gone or changed (size or date) since
// the batch began fails, saying so, and is not converted.
QList<int> RestoreJournalRows(const TJournalContents& Contents, TVideoListModel& List);
