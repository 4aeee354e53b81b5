#include "batch/WatchBatch.h"

#include "batch/SizeText.h"
#include "platform/Files.h"

namespace {
constexpr int RetryMs = 100;
}

TWatchBatch::TWatchBatch(TBatchRun& Batch, const QString& Folder, TWatchOutputs& WatchOutputs,
                         const QString& StateFolder, const TWatchOptions& Options, QObject* Parent)
    : QObject(Parent), Run(Batch), Outputs(WatchOutputs), Record(StateFolder, Folder, Batch.OutputFolder()),
      FolderWatch(Folder, {Batch.Direction()}, Record, WatchOutputs, Options)
{
    Retry.setSingleShot(true);
    Retry.setInterval(RetryMs);
    connect(&Retry, &QTimer::timeout, this, &TWatchBatch::AddWaiting);
    connect(&FolderWatch, &TFolderWatch::Arrived, this, &TWatchBatch::FileArrived);
    connect(&FolderWatch, &TFolderWatch::Seen, this, &TWatchBatch::FileSeen);
    connect(&FolderWatch, &TFolderWatch::Unseen, this, &TWatchBatch::FileUnseen);
    connect(&Run, &TBatchRun::RowStarted, this, &TWatchBatch::RowStarted);
    connect(&Run, &TBatchRun::RowMade, this, &TWatchBatch::RowMade);
    connect(&Run, &TBatchRun::RowFailed, this, &TWatchBatch::RowFailed);
    connect(&Run, &TBatchRun::Ended, this, &TWatchBatch::BatchEnded);
    connect(&Run, &TBatchRun::PausedChanged, &FolderWatch, &TFolderWatch::SetHeld);
    // Once its last result's slots have returned.
    connect(&Run, &TBatchRun::CaughtUp, this, &TWatchBatch::CaughtUp, Qt::QueuedConnection);
}

TWatchBatch::~TWatchBatch()
{
    // The batch's end may still be on its way: what was cut off is no result.
    if (Run.IsBusy())
        Run.Stop(TBatchEnd::Closed);
}

bool TWatchBatch::Start()
{
    if (!Run.Start())
        return false;
    FolderWatch.Start();
    return true;
}

void TWatchBatch::FileArrived(const QString& Path)
{
    Waiting << Path;
    AddWaiting();
}

void TWatchBatch::FileSeen(const QString& Path)
{
    // While a box waits, it joins once complete, as every file does then.
    if (!Run.IsBusy() || (MayAdd && !MayAdd()))
        return;
    TVideoListModel& List = Run.List();
    const int ListRow = List.Append(Path, FormatFileSize(FileSizeOf(Path).value_or(0)));
    if (ListRow < 0)
        return; // listed from before: it shows as it was until it joins the batch
    List.SetArriving(ListRow);
    Arriving.insert(Path);
}

void TWatchBatch::FileUnseen(const QString& Path)
{
    DropArriving(Path);
}

void TWatchBatch::DropArriving(const QString& Path)
{
    if (!Arriving.remove(Path))
        return;
    TVideoListModel& List = Run.List();
    const int ListRow = List.Find(Path);
    if (ListRow >= 0 && List.Row(ListRow).State == TVideoRowState::Arriving)
        List.Remove(ListRow);
}

void TWatchBatch::AddWaiting()
{
    if (!Run.IsBusy())
        return;
    if (MayAdd && !MayAdd()) {
        Retry.start();
        return;
    }
    TVideoListModel& List = Run.List();
    for (const QString& Path : std::exchange(Waiting, {})) {
        Arriving.remove(Path);
        const QString SizeText = FormatFileSize(FileSizeOf(Path).value_or(0));
        int ListRow = List.Append(Path, SizeText);
        if (ListRow < 0) {
            // Listed already (shown while it arrived, or converted before and replaced since):
            // converted now, at its whole size.
            ListRow = List.Find(Path);
            List.SetStopped(ListRow);
            List.SetSizeText(ListRow, SizeText);
        }
        Told.push_back(0);
        Run.AddRow(ListRow);
    }
}

void TWatchBatch::RowStarted(int Row)
{
    // A row put back (a full disk) and started again may take another name: the first one
    // holds nothing of it any more.
    const QString Output = Run.OutputFile(Row);
    const QString Before = std::exchange(Started[Row], Output);
    if (!Before.isEmpty() && Before != Output)
        Outputs.Ended(Before);
    Outputs.Started(Output);
}

void TWatchBatch::RowMade(int Row, const QString& OutputFile)
{
    Told[size_t(Row)] = 1;
    Started.remove(Row);
    Outputs.Made(OutputFile);
    FolderWatch.Finished(Run.InputFile(Row));
}

void TWatchBatch::RowFailed(int Row)
{
    Told[size_t(Row)] = 1;
    Started.remove(Row);
    if (!Run.OutputFile(Row).isEmpty())
        Outputs.Ended(Run.OutputFile(Row));
    FolderWatch.Finished(Run.InputFile(Row));
}

void TWatchBatch::BatchEnded(TBatchEnd)
{
    FolderWatch.SetHeld(true);
    Retry.stop();
    // Files seen and never complete were no rows of the batch.
    for (const QString& Path : QSet<QString>(Arriving))
        DropArriving(Path);
    // Rows not told: made ones (the window closed behind them) are finished as they are; the
    // others were cut off, and a later watch takes them again.
    for (int Row = 0; Row < Run.RowCount(); ++Row) {
        if (Told[size_t(Row)])
            continue;
        const QString Output = Run.OutputFile(Row);
        const QString Input = Run.InputFile(Row);
        if (const QString Before = Started.take(Row); !Before.isEmpty() && Before != Output)
            Outputs.Ended(Before);
        if (!Output.isEmpty() && RegularFileExists(Output)) {
            Outputs.Made(Output);
            FolderWatch.Finished(Input);
        } else {
            if (!Output.isEmpty())
                Outputs.Ended(Output);
            FolderWatch.Dropped(Input);
        }
    }
}

void TWatchBatch::CaughtUp()
{
    if (!ForgetsRows || !Run.ForgetRows())
        return;
    Told.clear();
    Started.clear();
    TVideoListModel& List = Run.List();
    for (int Row = List.RowCount() - 1; Row >= 0; --Row)
        List.Remove(Row);
}
