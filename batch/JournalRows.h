#pragma once
#include "journal/BatchJournal.h"

#include <QList>
#include <QObject>
#include <QString>
#include <memory>
#include <vector>

class TOutputCheck;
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

// The rows of List that the journal says were made and that show so: their outputs to check.
QList<int> MadeJournalRows(const TJournalContents& Contents, const TVideoListModel& List);

// The check of a taken-up batch's made outputs before it goes on, the one a new output passes:
// ffprobe, several at once, never waited for. A row whose file fails it goes back to waiting,
// to be converted again; its file is left where it is (the program deletes nothing under an
// output's name after a crash), and the new one takes the next free name.
class TMadeRowsCheck : public QObject {
    Q_OBJECT
public:
    TMadeRowsCheck(const QString& Probe, TVideoListModel& List, const QList<int>& Rows, int MaxRuns,
                   QObject* Parent = nullptr);
    ~TMadeRowsCheck() override;
    // Finished is told from the event loop, also when there is nothing to check.
    void Start();
    // The rows sent back to waiting, in list order.
    QList<int> Damaged() const;
    // From the start to the last verdict, in milliseconds.
    qint64 ElapsedMs() const;

signals:
    void Finished();

private:
    void StartNext();
    void Checked(size_t Index, bool Started);

    QString ProbeProgram;
    TVideoListModel& Store;
    QList<int> ToCheck;
    int Limit = 1;
    int Next = 0;
    int Running = 0;
    std::vector<std::unique_ptr<TOutputCheck>> Checks;
    QList<int> Sent;
    qint64 Elapsed = 0;
    qint64 StartedMs = 0;
    bool Told = false;
};
