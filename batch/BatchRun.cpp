#include "batch/BatchRun.h"

#include "batch/JournalRows.h"
#include "batch/OutputName.h"
#include "batch/Progress.h"
#include "batch/RowJob.h"
#include "converter/ConversionJob.h"
#include "converter/ConverterLog.h"
#include "converter/OutputCheck.h"
#include "converter/ProbeSpare.h"
#include "journal/BatchJournal.h"
#include "platform/Files.h"
#include "platform/HiddenFiles.h"

#include <QDir>
#include <algorithm>
#include <cerrno>

#include "BuildSettings.h"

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
    Options.ProbeSpares = Cores;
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
    // Whoever feeds an open batch keeps its own record of what was finished: an open batch
    // keeps no journal to be taken up.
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
    if (!Options.OutputProbe.isEmpty() && !Options.ProbeSparePreload.isEmpty() && Options.ProbeSpares > 0)
        Spares = std::make_unique<TProbeSpares>(Options.OutputProbe, Options.ProbeSparePreload, SpareTailArguments());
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
    // A row that failed on its own before the stop keeps the mark it shows since its end.
    // Rows done behind a row still at work keep their outputs, told without any box; a row
    // already told (its box may be the one open now) is not told again.
    if (End == TBatchEnd::Stopped)
        for (int Row = Told; Row < RowCount(); ++Row)
            if (Rows[size_t(Row)].State == TRowState::Made)
                TellResult(Row);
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

bool TBatchRun::IsTaken(const QString& Path) const
{
    // Free of existing entries, and of every name chosen for a run still at work, whose
    // converter may not have made its file yet.
    // A case-insensitive file system (a FAT or exFAT stick, an SMB share) holds "CLIP.wmv" and
    // "clip.wmv" as one file, so names at work differ in more than case.
    if (FileExists(Path))
        return true;
    return std::any_of(Rows.begin(), Rows.end(), [&](const TRow& Item) {
        return (Item.Job || Item.Check) && Item.OutputFile.compare(Path, Qt::CaseInsensitive) == 0;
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
    KeepSpares();
    CheckWorkDone();
}

void TBatchRun::KeepSpares()
{
    if (!Spares)
        return;
    Spares->Keep(Busy ? std::min(Options.ProbeSpares, RunningCount()) : 0);
}

int TBatchRun::SpareCount() const
{
    return Spares ? Spares->Count() : 0;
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
    std::vector<TJournalRow> Listed = ListedJournalRows(*Store, Folder);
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
    Item.OutputFile.clear();
    Item.Reason.clear();
    Item.LastLines.clear();
    Report(Row, TRowState::Waiting);
    PutBackRows.insert(std::lower_bound(PutBackRows.begin(), PutBackRows.end(), Row), Row);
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
        Item.Reason = FileExists(Item.InputFile) ? tr("No free name for the output in %1").arg(OutputDir)
                                                 : Item.InputFile + QStringLiteral(": ") + qt_error_string(ENOENT);
        Report(Row, TRowState::CannotStart);
        return;
    }
    // The converter writes under a hidden name of this process; the file takes its output's
    // name only once it is whole.
    Item.WorkFile = JoinPath(OutputDir, NewHiddenTag(OutputDir) + Traits(BatchDirection).OutputExtension);
    // Cores that no row after this one will take would stay idle: a long file takes them.
    const int IdleCores = FreeCores() - (RowCount() - 1 - Row);
    Item.Job = NewRowJob(ConverterProgram, Item.InputFile, Item.WorkFile, BatchDirection, Options, IdleCores,
                         FilesLeft(), this);
    connect(Item.Job, &TConversionJob::Progressed, this, [this, Row] { JobProgressed(Row); });
    connect(Item.Job, &TConversionJob::Finished, this, [this, Row] { FinishRow(Row); });
    if (!Item.Job->Start()) {
        DropJob(Item);
        Item.OutputFile.clear();
        Report(Row, TRowState::StartFailed);
        StartBroken = true;
        return;
    }
    RowRunning(Row);
    emit RowStarted(Row);
    if (Row == Front)
        emit StatusTextChanged(Item.StatusText);
}

void TBatchRun::RowRunning(int Row)
{
    TRow& Item = Rows[size_t(Row)];
    Item.LastOutputMs = Clock.elapsed();
    Item.LifeMark = -1;
    Report(Row, TRowState::Running);
    Item.StatusText = StartingText(Item.InputFile);
}

QString TBatchRun::StartingText(const QString& InputFile)
{
    return tr("%1: start to decode video ...").arg(ExtractFileName(InputFile));
}

void TBatchRun::JobProgressed(int Row)
{
    TRow& Item = Rows[size_t(Row)];
    if (!Item.Job)
        return;
    // Handed on, never read back.
    const std::optional<qint64> Duration = Item.Job->DurationMs();
    const qint64 Position = Item.Job->PositionMs();
    Progress.RowFigures(Row, Duration, Position);
    if (Store)
        Store->SetProgress(StoreRow(Row), Duration ? std::optional<double>(double(Position) / double(*Duration)) : std::nullopt);
    TellTrackers();
    // The status line shows the size the converter told last.
    const std::optional<QString> Size = Item.Job->SizeText();
    if (!Size)
        return;
    const QString Status = SizeStatusText(ExtractFileName(Item.InputFile), *Size);
    if (Status == Item.StatusText)
        return;
    Item.StatusText = Status;
    if (Row == Front)
        emit StatusTextChanged(Item.StatusText);
}

void TBatchRun::DropJob(TRow& Item)
{
    // It may be telling its end from inside its own handlers: it goes once they have returned.
    Item.Job->disconnect(this);
    Item.Job->deleteLater();
    Item.Job = nullptr;
}

void TBatchRun::HoldRuns(bool Hold)
{
    for (TRow& Item : Rows)
        if (Item.Job)
            Item.Job->Hold(Hold);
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
        if (!Item.Job)
            continue;
        // What came is shown; an end it notices is told, and the row finished, at once.
        Item.Job->Tick();
        if (!Item.Job)
            continue;
        if (const qint64 Mark = Item.Job->LifeMark(); Mark != Item.LifeMark) {
            Item.LifeMark = Mark;
            Item.LastOutputMs = Clock.elapsed();
        } else if (SilentTooLong(Item)) {
            // Hung (a dead share, a decoder stuck on a damaged file): ended as Stop ends one.
            Item.Hung = true;
            Item.Job->disconnect(this);
            Item.Job->Stop();
            FinishRow(Row);
        }
    }
    // The time left moves on by itself; the journal's clock with it.
    if (Busy)
        TellTrackers();
    if (Journal)
        Journal->Touch();
}

void TBatchRun::FinishRow(int Row)
{
    TRow& Item = Rows[size_t(Row)];
    // A run that failed has cleared what it left under its hidden name; a file in parts fails
    // as the run that failed it would alone.
    const TJobEnd End = Item.Job->End();
    DropJob(Item);
    const bool Made = End.Made;
    Item.LastLines = End.LastLines;
    if (!Made) {
        Item.Reason = Item.Hung ? HungReason() : End.Reason;
        // The user knows the file by the name it was to take, not by the hidden one.
        Item.Reason.replace(Item.WorkFile, Item.OutputFile);
        for (QString& Line : Item.LastLines)
            Line.replace(Item.WorkFile, Item.OutputFile);
    }
    if (Made && !Options.OutputProbe.isEmpty()) {
        CheckOutput(Row, End.ConvertedMs, End.InputAudio);
        return;
    }
    if (Made)
        OutputChecked(Row);
    else
        EndRow(Row, false);
}

void TBatchRun::EndRow(int Row, bool Made)
{
    TRow& Item = Rows[size_t(Row)];
    if (!Made && !Item.Hung && SaysDiskFull(Item.LastLines, {Item.InputFile, Item.WorkFile, Item.OutputFile})) {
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
    Report(Row, Made ? TRowState::Made : TRowState::Failed);
    emit RowEnded(Row);
    TellTrackers();
    StartRuns();
    ShowResults();
}

void TBatchRun::EndRun(int Row)
{
    TRow& Item = Rows[size_t(Row)];
    if (!Item.Job && !Item.Check)
        return;
    // Its converters end; what they had written is no result and goes, as does a file at its
    // check.
    if (Item.Job) {
        Item.Job->disconnect(this);
        Item.Job->Stop();
        DropJob(Item);
    }
    Item.Check.reset();
    if (FileExists(Item.WorkFile))
        DeleteFile(Item.WorkFile);
    Report(Row, TRowState::Stopped);
}

void TBatchRun::Report(int Row, TRowState State)
{
    TRow& Item = Rows[size_t(Row)];
    Item.State = State;
    const bool Done = State == TRowState::Made || State == TRowState::Failed || State == TRowState::CannotStart;
    // The progress: a row at work counts by its figures, a row done with counts whole.
    if (State == TRowState::Waiting)
        Progress.RowFigures(Row, std::nullopt, 0);
    else if (State == TRowState::Running)
        Progress.RowStarted(Row);
    else if (Done)
        Progress.RowFinished(Row, State == TRowState::Made);
    // The list's row: a row done with shows it at once (a made file is whole by now); only its
    // box waits for the rows above it, and a row that could not start waits for its turn.
    if (const int Place = StoreRow(Row); Store) {
        if (State == TRowState::Waiting)
            Store->SetQueued(Place);
        else if (State == TRowState::Running)
            Store->SetRunning(Place);
        else if (State == TRowState::Made)
            Store->SetMade(Place, Item.OutputFile);
        else if (State == TRowState::Failed)
            Store->SetFailed(Place, FailureText(Row), Item.LastLines);
        else if (State == TRowState::Stopped)
            Store->SetStopped(Place);
    }
    if (!Journal)
        return;
    const QString Output = JoinPath(QDir::cleanPath(OutputDir), ExtractFileName(Item.OutputFile));
    if (State == TRowState::Waiting)
        Journal->RowWaiting(Item.JournalRow);
    else if (State == TRowState::Running)
        Journal->RowStarted(Item.JournalRow, Output);
    else if (State == TRowState::Made)
        Journal->RowMade(Item.JournalRow, Output);
    else if (Done)
        Journal->RowFailed(Item.JournalRow, FailureText(Row));
}

void TBatchRun::TellResult(int Row)
{
    const TRow& Item = Rows[size_t(Row)];
    // The store shows the result before any box about it comes.
    if (Item.State == TRowState::Made) {
        if (Store)
            Store->SetMade(StoreRow(Row), Item.OutputFile);
        emit RowMade(Row, Item.OutputFile);
    } else {
        if (Store)
            Store->SetFailed(StoreRow(Row), FailureText(Row), Item.LastLines);
        emit RowFailed(Row);
    }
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
        TellResult(Front);
        if (!Busy)
            break; // stopped or closed while its box was open
        if (Options.StaysOpen && Front == RowCount() - 1) {
            ++Front;
            TellTrackers();
            Showing = false;
            // Nothing to look at until a row comes: an open batch that waits costs nothing.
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
    Spares.reset();
    // Rows it never started wait as they did before it.
    for (int Row = 0; Store && Row < RowCount(); ++Row)
        if (const int Place = StoreRow(Row); Place >= 0 && Store->Row(Place).State == TVideoRowState::Queued)
            Store->SetWaiting(Place);
    EndJournal(End);
    for (TBatchTracker* Tracker : Trackers)
        Tracker->BatchFinished();
    emit Ended(End);
}
