// What a batch tells of itself: how far it is for its trackers, what it holds and has made.
#include "batch/BatchRun.h"

#include "converter/ConversionJob.h"

#include <algorithm>

qint64 TBatchRun::WorkingMs() const
{
    if (!Clock.isValid())
        return 0;
    // Read once at the pause, so that it stands still to the millisecond.
    return Paused ? HeldAtMs : Clock.elapsed() - PausedMs;
}

QString TBatchRun::FailureText(int Row) const
{
    const QString& Reason = Rows.at(size_t(Row)).Reason;
    return Reason.isEmpty() ? CantDecodeReason() : CantDecodeReason() + u'\n' + Reason;
}

int TBatchRun::StoreRow(int Row) const
{
    const QPersistentModelIndex& Place = Rows[size_t(Row)].Place;
    return Store && Place.isValid() ? Place.row() : -1;
}

void TBatchRun::AddTracker(TBatchTracker* Tracker)
{
    if (Tracker && !Trackers.contains(Tracker))
        Trackers << Tracker;
}

void TBatchRun::RemoveTracker(TBatchTracker* Tracker)
{
    Trackers.removeAll(Tracker);
}

TBatchFigures TBatchRun::Figures() const
{
    TBatchFigures Figures;
    // Files of the same batch finished before it was taken up count as done.
    const int Before = std::max(0, Options.FilesDoneBefore);
    const int Count = Before + RowCount();
    Figures.Fraction = Count > 0 ? (Before + Progress.Fraction() * RowCount()) / Count : 0;
    Figures.FilesLeft = FilesLeft();
    Figures.CaughtUp = IsCaughtUp();
    if (!Figures.CaughtUp && RowCount() > 0) {
        // The files finished, and one for the first at work, whichever rows they are.
        const int Done = Before + RowCount() - FilesLeft()
                         - int(std::count_if(Rows.begin(), Rows.end(),
                                             [](const TRow& Item) { return Item.State == TRowState::StartFailed; }));
        Figures.File = std::min(Done + 1, Count);
        Figures.FileCount = Count;
    }
    Figures.Paused = Paused;
    // The clock stands still while paused, and so would the estimate: none is given.
    if (!Paused)
        Figures.TimeLeftMs = Progress.TimeLeft(WorkingMs());
    return Figures;
}

void TBatchRun::TellTrackers()
{
    if (!Busy)
        return;
    const TBatchFigures Now = Figures();
    for (TBatchTracker* Tracker : Trackers)
        Tracker->BatchProgressed(Now);
}

std::optional<qint64> TBatchRun::TimeLeft() const
{
    return Progress.TimeLeft(WorkingMs());
}

int TBatchRun::FilesLeft() const
{
    return int(std::count_if(Rows.begin(), Rows.end(), [](const TRow& Item) {
        return Item.State == TRowState::Waiting || Item.State == TRowState::Running;
    }));
}

QStringList TBatchRun::MadeOutputs() const
{
    QStringList Made;
    for (const TRow& Item : Rows)
        if (Item.State == TRowState::Made)
            Made << Item.OutputFile;
    return Made;
}

int TBatchRun::RunningCount() const
{
    return int(std::count_if(Rows.begin(), Rows.end(), [](const TRow& Item) { return Item.Job != nullptr; }));
}

bool TBatchRun::AtWork() const
{
    return std::any_of(Rows.begin(), Rows.end(), [](const TRow& Item) { return Item.Job || Item.Check; });
}

int TBatchRun::BusyCores() const
{
    int Cores = 0;
    for (const TRow& Item : Rows)
        Cores += Item.Job ? std::max(1, Item.Job->Cores()) : 0;
    return Cores;
}

QList<qint64> TBatchRun::RunningProcessIds() const
{
    QList<qint64> Ids;
    for (const TRow& Item : Rows)
        if (Item.Job)
            Ids << Item.Job->ProcessIds();
    return Ids;
}

TBatchTally TBatchRun::Tally() const
{
    TBatchTally Counts;
    for (const TRow& Item : Rows) {
        if (Item.State == TRowState::Made)
            ++Counts.Made;
        else if (Item.State == TRowState::Failed || Item.State == TRowState::CannotStart)
            ++Counts.Failed;
        else
            ++Counts.NotConverted;
    }
    return Counts;
}
