#include "batch/BatchRun.h"

#include "batch/BatchJournal.h"
#include "batch/OutputName.h"
#include "batch/Progress.h"
#include "batch/SegmentedRun.h"
#include "converter/ConverterCommand.h"
#include "converter/ConverterLog.h"
#include "converter/ConverterOutput.h"
#include "converter/ConverterRun.h"
#include "converter/OutputCheck.h"
#include "converter/OutputParser.h"
#include "platform/FileNaming.h"
#include "platform/Files.h"
#include "platform/HiddenFiles.h"

#include <QDir>
#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

#include "BuildSettings.h"

namespace {
constexpr quint32 ReadBufSize = 1024;

// What the journal keeps of an input: its size and modification time, -1 when unknown.
void StampInput(TJournalRow& Row)
{
    struct stat Status {};
    if (::stat(QFile::encodeName(Row.InputFile).constData(), &Status) != 0)
        return;
    Row.Size = Status.st_size;
    Row.ModifiedMs = qint64(Status.st_mtim.tv_sec) * 1000 + Status.st_mtim.tv_nsec / 1000000;
}

QString JournalEndWord(TBatchEnd End)
{
    switch (End) {
    case TBatchEnd::Finished: return QStringLiteral("finished");
    case TBatchEnd::StartFailed: return QStringLiteral("start failed");
    case TBatchEnd::Stopped: return QStringLiteral("stopped");
    case TBatchEnd::Closed: return QStringLiteral("closed");
    }
    return {};
}
}

// One converter at work for a row: its process, its output and its exit watch.
class TConverterRun {
public:
    TConverterProcess Process;
    std::unique_ptr<TOutputPipe> Output;
    TUniqueFd Input; // the converter's standard input; never written
    TOutputParser Parser; // all that its output has told
    // Readable once the converter has ended; it may be the one whose wake-up is being
    // handled when the run ends, so it goes later.
    QSocketNotifier* Watch = nullptr;

    ~TConverterRun()
    {
        if (Watch) {
            Watch->setEnabled(false);
            Watch->deleteLater();
        }
    }
};

qint64 LeastFreeBytes(qint64 Total, qint64 MinFreeBytes)
{
    return MinFreeBytes >= 0 ? MinFreeBytes : std::min<qint64>(qint64(1) << 30, Total / 50);
}

TBatchOptions ProgramBatchOptions(int Cores)
{
    TBatchOptions Options;
    Options.MaxRuns = Cores;
    Options.SplitLongFiles = true;
    Options.SegmentLimits = LongFileLimits;
    Options.MovSegmentLimits = LongWmvLimits;
    Options.OutputProbe = QString::fromUtf8(BuildSettings::FfprobePath);
    return Options;
}

TBatchRun::TBatchRun(const QString& Converter, TVideoListModel& List, const QString& OutputFolder,
                     const TBatchOptions& BatchOptions, QObject* Parent, const QList<int>& OnlyRows)
    : QObject(Parent), ConverterProgram(Converter), BatchDirection(List.Direction()), OutputDir(OutputFolder),
      Options(BatchOptions),
      // An open batch begins with the rows named alone: the others are there from before.
      Rows(size_t(OnlyRows.isEmpty() && !BatchOptions.StaysOpen ? List.RowCount() : OnlyRows.size())),
      Progress(int(Rows.size())), Store(&List)
{
    Options.MaxRuns = std::max(1, Options.MaxRuns);
    // A watch keeps its own record of what it finished, and finds the rest again at its next
    // start: an open batch keeps no journal to be taken up.
    if (Options.StaysOpen)
        Options.JournalFolder.clear();
    for (size_t Row = 0; Row < Rows.size(); ++Row) {
        const int Place = OnlyRows.isEmpty() ? int(Row) : OnlyRows.at(qsizetype(Row));
        Rows[Row].InputFile = List.Row(Place).InputFile;
        Rows[Row].Place = QPersistentModelIndex(List.index(Place, 0));
        Rows[Row].JournalRow = Place;
    }
    Timer.setInterval(Options.PollInterval);
    connect(&Timer, &QTimer::timeout, this, &TBatchRun::TimerTimer);
}

TBatchRun::~TBatchRun()
{
    for (int Row = 0; Row < RowCount(); ++Row)
        EndRun(Row);
    if (Journal)
        Journal->End(JournalEndWord(TBatchEnd::Closed));
}

bool TBatchRun::Start()
{
    if (Rows.empty() && !Options.StaysOpen)
        return false;
    if (!Rows.empty()) {
        emit CurrentRowChanged(0);
        if (FreeOutputName(Rows.front()).isEmpty())
            return false;
    }
    SweepHiddenLeftovers(OutputDir);
    Busy = true;
    // Its rows show that they wait their turn, until they start.
    for (int Row = 0; Store && Row < RowCount(); ++Row)
        Store->SetQueued(StoreRow(Row));
    Clock.start();
    Timer.start();
    OpenJournal();
    StartRuns();
    TellTrackers();
    ShowResults();
    if (Rows.empty()) {
        Timer.stop();
        emit CaughtUp();
    }
    return true;
}

int TBatchRun::AddRow(int ListRow)
{
    const int Row = RowCount();
    TRow& Item = Rows.emplace_back();
    Item.InputFile = Store->Row(ListRow).InputFile;
    Item.Place = QPersistentModelIndex(Store->index(ListRow, 0));
    Progress.AddRow();
    if (!Busy)
        return Row;
    Store->SetQueued(ListRow);
    if (!Timer.isActive())
        Timer.start();
    if (Front == Row) {
        emit CurrentRowChanged(Row);
        TellTrackers();
    }
    StartRuns();
    ShowResults();
    return Row;
}

void TBatchRun::Stop(TBatchEnd End)
{
    if (!Busy)
        return;
    for (int Row = 0; Row < RowCount(); ++Row)
        EndRun(Row);
    // A row that failed on its own before the stop keeps its mark, without any box.
    for (int Row = Front; Store && Row < RowCount(); ++Row) {
        const int Place = StoreRow(Row);
        if (Rows[size_t(Row)].State != TRowState::Made && Place >= 0 &&
            Store->Row(Place).State == TVideoRowState::Running)
            Store->SetFailed(Place, FailureText(Row), Rows[size_t(Row)].LastLines);
    }
    // Rows done behind a row still at work keep their outputs, told without any box; a row
    // already told (its box may be the one open now) is not told again.
    if (End == TBatchEnd::Stopped)
        for (int Row = Told; Row < RowCount(); ++Row)
            if (Rows[size_t(Row)].State == TRowState::Made) {
                if (Store)
                    Store->SetMade(StoreRow(Row), Rows[size_t(Row)].OutputFile);
                emit RowMade(Row, Rows[size_t(Row)].OutputFile);
            }
    EndBatch(End);
}

bool TBatchRun::Pause()
{
    if (!Busy || Paused)
        return false;
    HeldAtMs = WorkingMs();
    Paused = true;
    PausedAt = Clock.elapsed();
    HoldRuns(true);
    emit PausedChanged(true);
    TellTrackers();
    return true;
}

bool TBatchRun::Resume()
{
    if (!Paused)
        return false;
    if (WaitingForSpace) {
        if (DiskSpaceLow()) {
            emit DiskFull();
            return false;
        }
        WaitingForSpace = false;
        // Space is free now: a converter held while the disk was full may yet tell of it, and
        // its row is tried once more before the batch pauses again.
        for (TRow& Item : Rows)
            Item.DiskFullEnds = 0;
    }
    Paused = false;
    // Time held is no time spent writing nothing.
    for (TRow& Item : Rows)
        Item.LastOutputMs = Clock.elapsed();
    PausedMs += Clock.elapsed() - PausedAt;
    HoldRuns(false);
    emit PausedChanged(false);
    TellTrackers();
    // Places that opened meanwhile are taken now.
    if (Busy) {
        StartRuns();
        ShowResults();
    }
    return true;
}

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
    return int(std::count_if(Rows.begin(), Rows.end(),
                             [](const TRow& Item) { return Item.Run || Item.Segmented; }));
}

bool TBatchRun::AtWork() const
{
    return std::any_of(Rows.begin(), Rows.end(),
                       [](const TRow& Item) { return Item.Run || Item.Segmented || Item.Check; });
}

int TBatchRun::BusyCores() const
{
    int Cores = 0;
    for (const TRow& Item : Rows)
        Cores += Item.Run ? 1 : Item.Segmented ? std::max(1, Item.Segmented->Cores()) : 0;
    return Cores;
}

QList<qint64> TBatchRun::RunningProcessIds() const
{
    QList<qint64> Ids;
    for (const TRow& Item : Rows)
        if (Item.Run)
            Ids << Item.Run->Process.ProcessId();
        else if (Item.Segmented)
            Ids << Item.Segmented->RunningProcessIds();
    return Ids;
}

bool TBatchRun::IsTaken(const QString& Path) const
{
    // Free of existing entries, and of every name chosen for a run still at work, whose
    // converter may not have made its file yet.
    // A case-insensitive file system (a FAT or exFAT stick, an SMB share) holds "CLIP.wmv" and
    // "clip.wmv" as one file, so names at work differ in more than case.
    if (FileExists(Path))
        return true;
    return std::any_of(Rows.begin(), Rows.end(), [&](const TRow& Item) {
        return (Item.Run || Item.Segmented || Item.Check) && Item.OutputFile.compare(Path, Qt::CaseInsensitive) == 0;
    });
}

QString TBatchRun::FreeOutputName(const TRow& Item) const
{
    if (Item.InputFile.isEmpty() || !FileExists(Item.InputFile))
        return {};
    return GetOutputFileName(OutputDir, ExtractFileName(Item.InputFile), Traits(BatchDirection).OutputExtension,
                             [this](const QString& Path) { return IsTaken(Path); });
}

int TBatchRun::FreeCores() const
{
    return Options.MaxRuns - BusyCores() - (Options.CoresElsewhere ? Options.CoresElsewhere() : 0);
}

void TBatchRun::StartRuns()
{
    while (!Paused && !StartBroken && (!PutBackRows.empty() || NextStart < RowCount()) &&
           FreeCores() > 0) {
        if (DiskSpaceLow()) {
            PauseForDiskFull();
            break;
        }
        if (PutBackRows.empty()) {
            StartConversion(NextStart++);
        } else {
            const int Row = PutBackRows.front();
            PutBackRows.erase(PutBackRows.begin());
            StartConversion(Row);
        }
    }
    CheckWorkDone();
}

bool TBatchRun::ForgetRows()
{
    if (!IsCaughtUp() || AtWork())
        return false;
    Rows.clear();
    Progress = TBatchProgress(0);
    NextStart = Front = Told = 0;
    return true;
}

void TBatchRun::TakeFreeCores()
{
    if (!Busy)
        return;
    StartRuns();
    ShowResults();
}

void TBatchRun::OpenJournal()
{
    if (Options.JournalFolder.isEmpty() || !Store)
        return;
    // Every row of the list, as it stands: the rows of this batch wait, the others keep what
    // an earlier batch made of them.
    const QString Folder = QDir::cleanPath(OutputDir);
    std::vector<TJournalRow> Listed(size_t(Store->RowCount()));
    for (int Place = 0; Place < Store->RowCount(); ++Place) {
        const TVideoRow& Item = Store->Row(Place);
        TJournalRow& Row = Listed[size_t(Place)];
        Row.InputFile = Item.InputFile;
        StampInput(Row);
        if (Item.State == TVideoRowState::Made && ExtractFileFolder(Item.OutputFile) == Folder) {
            Row.State = TJournalRowState::Made;
            Row.OutputFile = Item.OutputFile;
        } else if (Item.State == TVideoRowState::Failed) {
            Row.State = TJournalRowState::Failed;
            Row.Reason = Item.FailureReason;
        }
    }
    for (const TRow& Item : Rows)
        Listed[size_t(Item.JournalRow)].State = TJournalRowState::Waiting;
    QString Error;
    Journal = TBatchJournal::Create(Options.JournalFolder, BatchDirection, Folder, Listed, &Error);
    if (!Journal)
        qCWarning(ConverterLog, "no batch journal in %s (%s): this batch cannot be taken up after a crash",
                  qPrintable(Options.JournalFolder), qPrintable(Error));
}

void TBatchRun::EndJournal(TBatchEnd End)
{
    if (Journal)
        Journal->End(JournalEndWord(End));
    Journal.reset();
}

void TBatchRun::LeaveJournal()
{
    Journal.reset();
}

bool TBatchRun::DiskSpaceLow() const
{
    const std::optional<TDiskSpace> Space = DiskSpaceOf(OutputDir);
    if (!Space)
        return false;
    return Space->Free < LeastFreeBytes(Space->Total, Options.MinFreeBytes);
}

void TBatchRun::PauseForDiskFull()
{
    Pause();
    if (WaitingForSpace)
        return;
    WaitingForSpace = true;
    emit DiskFull();
}

void TBatchRun::PutBack(int Row)
{
    TRow& Item = Rows[size_t(Row)];
    Item.State = TRowState::Waiting;
    Item.OutputFile.clear();
    Item.Reason.clear();
    Item.LastLines.clear();
    Progress.RowFigures(Row, std::nullopt, 0);
    if (Store)
        Store->SetQueued(StoreRow(Row));
    if (Journal)
        Journal->RowWaiting(Item.JournalRow);
    PutBackRows.insert(std::lower_bound(PutBackRows.begin(), PutBackRows.end(), Row), Row);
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

void TBatchRun::CheckWorkDone()
{
    if (WorkOver || !Busy || AtWork() ||
        (!StartBroken && (NextStart < RowCount() || !PutBackRows.empty() || Options.StaysOpen)))
        return;
    WorkOver = true;
    const TBatchEnd End = StartBroken ? TBatchEnd::StartFailed : TBatchEnd::Finished;
    // Every row's outcome is in the journal: once the work is over there is nothing to take
    // up, even when the program ends while a closing box still waits for its OK.
    EndJournal(End);
    emit WorkDone(End, Tally());
}

void TBatchRun::StartConversion(int Row)
{
    TRow& Item = Rows[size_t(Row)];
    Item.OutputFile = FreeOutputName(Item);
    if (Item.OutputFile.isEmpty()) {
        // Its input has gone, or no name is free: a row without output.
        Item.State = TRowState::CannotStart;
        Item.Reason = FileExists(Item.InputFile) ? tr("No free name for the output in %1").arg(OutputDir)
                                                 : Item.InputFile + QStringLiteral(": ") + qt_error_string(ENOENT);
        Progress.RowFinished(Row, false);
        if (Journal)
            Journal->RowFailed(Item.JournalRow, FailureText(Row));
        return;
    }
    // The converter writes under a hidden name of this process; the file takes its output's
    // name only once it is whole.
    Item.WorkFile = JoinPath(OutputDir, NewHiddenTag(OutputDir) + Traits(BatchDirection).OutputExtension);
    // Cores that no row after this one will take would stay idle: a long file takes them.
    const int IdleCores = FreeCores() - (RowCount() - 1 - Row);
    if (const std::optional<TSegmentLimits> Limits = SegmentLimits();
        Options.SplitLongFiles && Limits && IdleCores >= std::max(2, Limits->MinCores)) {
        StartSegmented(Row, IdleCores, *Limits);
        return;
    }
    // Several libx264 encoders at once share the cores rather than each starting threads for all.
    const QStringList OutputOptions =
        EncoderOptions(BatchDirection, Options.MaxRuns, std::min(Options.MaxRuns, FilesLeft()));
    TConverterStart Started =
        StartConverter(ConverterProgram, ConverterArguments(Item.InputFile, OutputOptions, Item.WorkFile));
    if (!Started.Started()) {
        // The user sees the one message; the reason goes to the log.
        qCWarning(ConverterLog, "cannot start the converter %s: %s", qPrintable(ConverterProgram),
                  qPrintable(Started.Error));
        Item.State = TRowState::StartFailed;
        Item.OutputFile.clear();
        StartBroken = true;
        return;
    }
    RowRunning(Row);
    Item.Run = std::make_unique<TConverterRun>();
    Item.Run->Process = std::move(Started.Process);
    Item.Run->Output = std::move(Started.Output);
    Item.Run->Input = std::move(Started.Input);
    if (Options.WatchExits && Item.Run->Process.ExitFd() >= 0) {
        Item.Run->Watch = new QSocketNotifier(Item.Run->Process.ExitFd(), QSocketNotifier::Read, this);
        connect(Item.Run->Watch, &QSocketNotifier::activated, this, [this, Row] { ConverterWatchActivated(Row); });
    }
    emit RowStarted(Row);
    if (Row == Front)
        emit StatusTextChanged(Item.StatusText);
}

void TBatchRun::RowRunning(int Row)
{
    TRow& Item = Rows[size_t(Row)];
    Item.State = TRowState::Running;
    Item.LastOutputMs = Clock.elapsed();
    Progress.RowStarted(Row);
    if (Store)
        Store->SetRunning(StoreRow(Row));
    if (Journal)
        Journal->RowStarted(Item.JournalRow, JoinPath(QDir::cleanPath(OutputDir), ExtractFileName(Item.OutputFile)));
    Item.StatusText = StartingText(Item.InputFile);
}

QString TBatchRun::StartingText(const QString& InputFile)
{
    return tr("%1: start to decode video ...").arg(ExtractFileName(InputFile));
}

std::optional<TSegmentLimits> TBatchRun::SegmentLimits() const
{
    return BatchDirection == TDirection::MovToWmv ? std::optional<TSegmentLimits>(Options.SegmentLimits)
                                                  : Options.MovSegmentLimits;
}

bool TBatchRun::StartSegmented(int Row, int Cores, const TSegmentLimits& Limits)
{
    TRow& Item = Rows[size_t(Row)];
    Item.Segmented = std::make_unique<TSegmentedRun>(ConverterProgram, Item.InputFile, Item.WorkFile, Cores,
                                                     Limits, BatchDirection);
    connect(Item.Segmented.get(), &TSegmentedRun::Changed, this, [this, Row] { SegmentedChanged(Row); });
    // Told from inside the run's own handlers: it is finished once they have returned.
    connect(Item.Segmented.get(), &TSegmentedRun::Finished, this, [this, Row] {
        const TRow& Current = Rows[size_t(Row)];
        if (Current.Segmented && !Current.Segmented->IsRunning())
            FinishRow(Row);
    }, Qt::QueuedConnection);
    if (!Item.Segmented->Start()) {
        Item.Segmented.reset();
        Item.State = TRowState::StartFailed;
        Item.OutputFile.clear();
        StartBroken = true;
        return false;
    }
    RowRunning(Row);
    emit RowStarted(Row);
    if (Row == Front)
        emit StatusTextChanged(Item.StatusText);
    return true;
}

qint64 TBatchRun::SegmentedChanged(int Row)
{
    TRow& Item = Rows[size_t(Row)];
    if (!Item.Segmented)
        return 0;
    const std::optional<qint64> Duration = Item.Segmented->DurationMs();
    Progress.RowFigures(Row, Duration, Item.Segmented->PositionMs());
    if (Store)
        Store->SetProgress(StoreRow(Row), Duration && *Duration > 0
                                              ? std::optional<double>(double(Item.Segmented->PositionMs()) / double(*Duration))
                                              : std::nullopt);
    TellTrackers();
    // The size all its parts have written, told as a single converter tells its own.
    const qint64 Written = Item.Segmented->WrittenBytes();
    const std::optional<QString> Status =
        ::ProgressText(ExtractFileName(Item.InputFile), QStringLiteral("size=%1kB time=").arg(Written / 1024));
    if (!Status || *Status == Item.StatusText)
        return Written;
    Item.StatusText = *Status;
    if (Row == Front)
        emit StatusTextChanged(Item.StatusText);
    return Written;
}

void TBatchRun::ReadConverterOutput(int Row)
{
    TRow& Item = Rows[size_t(Row)];
    TOutputParser& Parser = Item.Run->Parser;
    Item.LastOutputMs = Clock.elapsed();
    if (!Parser.ReadFrom(*Item.Run->Output, ReadBufSize))
        return;
    Progress.RowFigures(Row, Parser.Duration(), Parser.Time());
    if (Store) {
        const std::optional<qint64> Duration = Progress.Duration(Row);
        Store->SetProgress(StoreRow(Row), Duration ? std::optional<double>(double(Progress.Position(Row)) / double(*Duration))
                                                   : std::nullopt);
    }
    TellTrackers();
    // The status line shows the size the last chunk tells.
    if (!Parser.SizeText())
        return;
    const QString Status = SizeStatusText(ExtractFileName(Item.InputFile), *Parser.SizeText());
    if (Status == Item.StatusText)
        return;
    Item.StatusText = Status;
    if (Row == Front)
        emit StatusTextChanged(Item.StatusText);
}

void TBatchRun::HoldRuns(bool Hold)
{
    for (TRow& Item : Rows)
        if (Item.Run)
            Hold ? Item.Run->Process.Suspend() : Item.Run->Process.Continue();
        else if (Item.Segmented)
            Hold ? Item.Segmented->Pause() : Item.Segmented->Resume();
}

bool TBatchRun::SilentTooLong(const TRow& Item) const
{
    return !Paused && Clock.elapsed() - Item.LastOutputMs >= Options.HangTimeoutMs;
}

void TBatchRun::TimerTimer()
{
    // A child that a converter was forking as Pause and Resume came at once takes both
    // signals from the fork, the stop last, and would stay stopped: each look lets it go.
    if (Busy && !Paused)
        HoldRuns(false);
    for (int Row = 0; Row < RowCount(); ++Row) {
        TRow& Item = Rows[size_t(Row)];
        if (Item.Segmented) {
            Item.Segmented->Poll();
            SegmentedChanged(Row);
            if (Item.Segmented && SegmentedHung(Item)) {
                Item.Hung = true;
                Item.Segmented->Terminate();
                FinishRow(Row);
                continue;
            }
        }
        if (!Item.Run)
            continue;
        // What came is shown; the end is noticed by a look that reads nothing, or by the
        // converter's exit watch.
        if (Item.Run->Output->WaitingBytes() > 0) {
            ReadConverterOutput(Row);
        } else if (!Item.Run->Process.IsRunning()) {
            FinishRow(Row);
        } else if (SilentTooLong(Item)) {
            // Hung (a dead share, a decoder stuck on a damaged file): ended as Stop ends one.
            Item.Hung = true;
            Item.Run->Process.Terminate();
            FinishRow(Row);
        }
    }
    // The time left moves on by itself; the journal's clock with it.
    if (Busy)
        TellTrackers();
    if (Journal)
        Journal->Touch();
}

bool TBatchRun::SegmentedHung(TRow& Item)
{
    // Its parts tell no lines to the batch: what its runs have written (the look's frames and
    // the join's output among it), how far they are and their phase are its signs of life.
    const TSegmentedRun& Run = *Item.Segmented;
    const qint64 Mark = Run.SignsOfLife() + Run.PositionMs() + qint64(Run.Phase());
    if (Mark != Item.ActivityMark) {
        Item.ActivityMark = Mark;
        Item.LastOutputMs = Clock.elapsed();
        return false;
    }
    return SilentTooLong(Item);
}

void TBatchRun::ConverterWatchActivated(int Row)
{
    TRow& Item = Rows[size_t(Row)];
    if (!Item.Run)
        return;
    // The watch stays readable once the converter has ended; finishing the row ends it.
    if (Item.Run->Process.IsRunning())
        return; // cannot be: a pidfd wakes only at the end; the timer looks again
    ReadConverterOutput(Row);
    FinishRow(Row);
}

void TBatchRun::FinishRow(int Row)
{
    TRow& Item = Rows[size_t(Row)];
    // A run that failed made no output, whatever it left: what it left under its hidden name
    // goes, as does an empty output. When its exit status is unknown (its parent let the
    // system reap it), the file decides. An output whose size cannot be read counts as not
    // empty.
    bool Made = false;
    std::optional<qint64> ConvertedMs;
    bool InputAudio = false;
    if (Item.Run) {
        // A converter that says its output could not be written made none, whatever its status.
        const TRunEnd End = RunEndOf(Item.Run->Process, Item.Run->Parser.LastLines(), {Item.InputFile, Item.WorkFile},
                                     FileSizeOf(Item.WorkFile).value_or(-1) == 0);
        ConvertedMs = Item.Run->Parser.Converting() ? std::optional<qint64>(Item.Run->Parser.Time()) : std::nullopt;
        InputAudio = Item.Run->Parser.InputAudio();
        Item.Run.reset();
        if (FileExists(Item.WorkFile) && (End.Failed || !RegularFileExists(Item.WorkFile) || End.Empty))
            DeleteFile(Item.WorkFile);
        // An empty output is no output, even when it could not be deleted.
        Made = !End.Failed && !End.Empty && RegularFileExists(Item.WorkFile);
        Item.LastLines = End.LastLines;
        if (!Made)
            Item.Reason = Item.Hung ? HungReason() : RunFailureReason(End);
    } else {
        // A file in parts fails as the run that failed it would alone; it has cleared its files.
        Made = Item.Segmented->Succeeded();
        Item.LastLines = Item.Segmented->FailureLines();
        Item.Reason = Item.Hung ? HungReason() : Item.Segmented->FailureReason();
        ConvertedMs = Item.Segmented->ConvertedMs();
        InputAudio = Item.Segmented->InputAudio();
        Item.Segmented.reset();
    }
    if (Made && !Options.OutputProbe.isEmpty()) {
        CheckOutput(Row, ConvertedMs, InputAudio);
        return;
    }
    if (Made)
        OutputChecked(Row);
    else
        EndRow(Row, false);
}

void TBatchRun::CheckOutput(int Row, std::optional<qint64> ConvertedMs, bool InputAudio)
{
    TRow& Item = Rows[size_t(Row)];
    TOutputExpectation Expected;
    Expected.Container = ContainerOfName(Item.WorkFile);
    Expected.Audio = InputAudio;
    Expected.ConvertedMs = ConvertedMs;
    Expected.InputMs = Progress.Duration(Row);
    Item.Check = std::make_unique<TOutputCheck>(Options.OutputProbe, Item.WorkFile, Expected);
    // Told from the check's own handler: it is over once that has returned.
    connect(Item.Check.get(), &TOutputCheck::Finished, this, [this, Row] { OutputChecked(Row); }, Qt::QueuedConnection);
    if (!Item.Check->Start())
        OutputChecked(Row);
    // Its core is free meanwhile: the check costs none of a converter's.
    StartRuns();
}

void TBatchRun::OutputChecked(int Row)
{
    TRow& Item = Rows[size_t(Row)];
    if (Item.Check) {
        if (Item.Check->IsRunning())
            return;
        const TCheckVerdict Verdict = Item.Check->Verdict();
        ChecksMs += Item.Check->ElapsedMs();
        LongestCheckMs = std::max(LongestCheckMs, Item.Check->ElapsedMs());
        Item.Check.reset();
        if (!Verdict.Whole) {
            qCWarning(ConverterLog, "%s is not whole: %s", qPrintable(Item.WorkFile), qPrintable(Verdict.Reason));
            DeleteFile(Item.WorkFile);
            Item.Reason = Verdict.Reason;
            Item.LastLines = QStringList{Verdict.Reason};
            // A file cut off by a disk that filled, whatever its converter said.
            if (DiskSpaceLow())
                Item.LastLines << qt_error_string(ENOSPC);
            EndRow(Row, false);
            return;
        }
    }
    // Dated as its input before it takes its name, so that a folder of clips keeps its order
    // by date.
    if (const int Error = CopyModificationTime(Item.InputFile, Item.WorkFile))
        qCWarning(ConverterLog, "%s keeps today's date: %s", qPrintable(Item.OutputFile), qPrintable(qt_error_string(Error)));
    // The name reserved for it, or the next one free when another program or the user took it
    // meanwhile; never over another file.
    QSet<QString> Taken;
    QString Name = Item.OutputFile;
    Item.OutputFile.clear(); // its own reservation takes no name from it
    int Error = NameFileNoReplace(Item.WorkFile, Name);
    while (Error == EEXIST) {
        Taken.insert(Name);
        Name = GetOutputFileName(OutputDir, ExtractFileName(Item.InputFile), Traits(BatchDirection).OutputExtension,
                                 [&](const QString& Path) { return Taken.contains(Path) || IsTaken(Path); });
        Error = Name.isEmpty() ? 0 : NameFileNoReplace(Item.WorkFile, Name);
    }
    if (Error != 0 || Name.isEmpty()) {
        Item.Reason = Name.isEmpty() ? tr("No free name for the output in %1").arg(OutputDir)
                                     : Name + QStringLiteral(": ") + qt_error_string(Error);
        Item.LastLines = QStringList{Item.Reason};
        DeleteFile(Item.WorkFile);
        EndRow(Row, false);
        return;
    }
    Item.OutputFile = Name;
    EndRow(Row, true);
}

void TBatchRun::EndRow(int Row, bool Made)
{
    TRow& Item = Rows[size_t(Row)];
    if (!Made && !Item.Hung && SaysDiskFull(Item.LastLines, {Item.InputFile, Item.WorkFile})) {
        // Not the row's fault: it waits for space, and the batch with it. A converter held
        // while the disk was full may tell it only after space was freed: its row is tried
        // once more first (the look at the free space before it starts pauses the batch when
        // the disk is still full).
        PutBack(Row);
        emit RowEnded(Row);
        TellTrackers();
        if (++Item.DiskFullEnds > 1) {
            PauseForDiskFull();
            return;
        }
        StartRuns();
        ShowResults();
        return;
    }
    Item.State = Made ? TRowState::Made : TRowState::Failed;
    Progress.RowFinished(Row, Made);
    // Its row shows it done at once (a made file is whole by now); only its box waits for the
    // rows above it.
    if (Store) {
        if (Made)
            Store->SetMade(StoreRow(Row), Item.OutputFile);
        else
            Store->SetFailed(StoreRow(Row), FailureText(Row), Item.LastLines);
    }
    if (Journal) {
        if (Made)
            Journal->RowMade(Item.JournalRow, JoinPath(QDir::cleanPath(OutputDir), ExtractFileName(Item.OutputFile)));
        else
            Journal->RowFailed(Item.JournalRow, FailureText(Row));
    }
    emit RowEnded(Row);
    TellTrackers();
    StartRuns();
    ShowResults();
}

void TBatchRun::EndRun(int Row)
{
    TRow& Item = Rows[size_t(Row)];
    if (Item.Segmented) {
        // Its parts, its hidden files and its output all go.
        Item.Segmented->Terminate();
        Item.Segmented.reset();
        Item.State = TRowState::Failed;
        if (Store)
            Store->SetStopped(StoreRow(Row));
        return;
    }
    if (!Item.Run && !Item.Check)
        return;
    if (Item.Run)
        Item.Run->Process.Terminate();
    Item.Run.reset();
    Item.Check.reset();
    // What a cut-off converter left under its hidden name is no result.
    if (FileExists(Item.WorkFile))
        DeleteFile(Item.WorkFile);
    Item.State = TRowState::Failed;
    if (Store)
        Store->SetStopped(StoreRow(Row));
}

void TBatchRun::ShowResults()
{
    if (Showing)
        return; // the result being told goes on with these once its box is closed
    Showing = true;
    while (Busy && Front < RowCount()) {
        const TRow& Item = Rows[size_t(Front)];
        if (Item.State == TRowState::Waiting || Item.State == TRowState::Running)
            break;
        if (Item.State == TRowState::StartFailed) {
            Showing = false;
            EndBatch(TBatchEnd::StartFailed);
            return;
        }
        Told = Front + 1;
        // The store shows the result before any box about it comes.
        if (Item.State == TRowState::Made) {
            if (Store)
                Store->SetMade(StoreRow(Front), Item.OutputFile);
            emit RowMade(Front, Item.OutputFile);
        } else {
            if (Store)
                Store->SetFailed(StoreRow(Front), FailureText(Front), Item.LastLines);
            emit RowFailed(Front);
        }
        if (!Busy)
            break; // stopped or closed while its box was open
        if (Options.StaysOpen && Front == RowCount() - 1) {
            ++Front;
            TellTrackers();
            Showing = false;
            // Nothing to look at until a row comes: a watch that waits costs nothing.
            Timer.stop();
            emit CaughtUp();
            return;
        }
        if (Front == RowCount() - 1) {
            if (Item.State == TRowState::Made)
                emit Completed();
            if (Busy)
                EndBatch(TBatchEnd::Finished);
            break;
        }
        ++Front;
        emit CurrentRowChanged(Front);
        TellTrackers();
        // A row that could not start has no text of its own: the last one stays.
        if (!Rows[size_t(Front)].StatusText.isEmpty())
            emit StatusTextChanged(Rows[size_t(Front)].StatusText);
    }
    Showing = false;
}

void TBatchRun::EndBatch(TBatchEnd End)
{
    if (Paused) {
        Paused = false;
        PausedMs += Clock.elapsed() - PausedAt;
        emit PausedChanged(false);
    }
    Busy = false;
    EndedBy = End;
    Timer.stop();
    // Rows it never started wait as they did before it.
    for (int Row = 0; Store && Row < RowCount(); ++Row)
        if (const int Place = StoreRow(Row); Place >= 0 && Store->Row(Place).State == TVideoRowState::Queued)
            Store->SetWaiting(Place);
    EndJournal(End);
    for (TBatchTracker* Tracker : Trackers)
        Tracker->BatchFinished();
    emit Ended(End);
}
