#pragma once
#include "batch/BatchProgress.h"
#include "batch/BatchTracker.h"
#include "batch/VideoListModel.h"
#include "converter/Direction.h"
#include "converter/FailureReason.h"
#include "parts/SegmentPlan.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <memory>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

class TBatchJournal;
class TConversionJob;
class TOutputCheck;
class TProbeSpares;

// How a batch came to its end.
enum class TBatchEnd {
    Finished,    // every row has shown its result
    StartFailed, // a converter could not be started: the rows after it were left alone
    Stopped,     // stopped by the user: running converters ended, their partial outputs gone
    Closed,      // the window is closing: as stopped, and nothing more is shown
};

// What a row without output shows and tells.
inline QString CantDecodeReason() { return QCoreApplication::translate("TBatchRun", "Can't decode file."); }
// Why a converter that wrote nothing for too long was ended.
inline QString HungReason() { return QCoreApplication::translate("TBatchRun", "The converter stopped responding"); }

struct TBatchOptions {
    int MaxRuns = 1;           // converters at once
    int PollInterval = 1000;   // ms between looks at the converters' output
    // Each converter's end is watched through its pidfd; without one (an old kernel), the
    // poll notices it.
    bool WatchExits = true;
    // A long MOV started while cores would stay idle is converted in parts at once, one per
    // idle core, and joined (MOV to WMV only).
    bool SplitLongFiles = false;
    TSegmentLimits SegmentLimits{};
    // The same for a long WMV to MOV; none: such a file always runs as one pass.
    std::optional<TSegmentLimits> MovSegmentLimits{};
    // The batch stays open after its last row, for rows that AddRow brings, until Stop. It
    // never completes nor tells WorkDone.
    bool StaysOpen = false;
    // Cores that converters of other batches take now, when batches share the machine.
    std::function<int()> CoresElsewhere{};
    // Where the batch keeps its journal, so that it can be taken up after a crash; none when
    // empty.
    QString JournalFolder{};
    // A running converter that writes nothing on its output for so long is ended as hung.
    qint64 HangTimeoutMs = 5 * 60 * 1000;
    // Below this free space in the output folder's file system a row does not start and the
    // batch pauses; -1: 1 GiB, or 2 % of the file system when that is less.
    qint64 MinFreeBytes = -1;
    // Files of the same batch finished before it was taken up (after a crash): its figures
    // count them as done, "10 of 20" going on from "9 of 20".
    int FilesDoneBefore = 0;
    // The ffprobe that checks each written file before its row is made; empty: none is
    // checked (the converter's word and a file that is not empty suffice).
    QString OutputProbe{};
    // The library that holds a spare ffprobe, loaded, until its check is due (ProbeSparePath);
    // with it, up to ProbeSpares wait while converters run, one for each at most, so that the
    // check after a converter's end starts at once. Empty or 0: each check starts its own.
    QString ProbeSparePreload{};
    int ProbeSpares = 0;
};

// The free space below which a row does not start, on a file system of Total bytes: MinFreeBytes
// when set (0 or more), else 1 GiB, or 2 % of the file system when that is less.
qint64 LeastFreeBytes(qint64 Total, qint64 MinFreeBytes = -1);

// How the program runs its batches, in the window and on the command line alike: one
// converter per core, and a long file left alone with idle cores taken in parts.
TBatchOptions ProgramBatchOptions(int Cores);

// What became of a batch's rows once no converter is at work any more.
struct TBatchTally {
    int Made = 0;         // made their output
    int Failed = 0;       // made none: their run failed, or their input had gone
    int NotConverted = 0; // never converted: the converter could not be started, or stopped
    bool operator==(const TBatchTally&) const = default;
};

// One batch: the inputs of a list converted into one folder, up to MaxRuns converters at
// once. Runs may end in any order, but results are told in list order: a row's result comes
// only after every row above it has had its own, and the current row (the one the status
// line speaks of) is the first row whose result is not yet told. A slot may open a modal box
// on RowFailed, RowMade or Completed: the converters go on meanwhile, and the results that
// came in the meantime follow once it returns.
// Its rows are those of a list's row store when the batch is made; it writes into the store
// how each row stands, how far its converter is, and its output or failure once told. A row
// removed from the store meanwhile is written no more.
class TBatchRun : public QObject {
    Q_OBJECT
public:
    // OnlyRows, when given, are the rows of the list to convert, in list order; the others are
    // left as they are. A batch that stays open takes only those, and those AddRow brings.
    TBatchRun(const QString& Converter, TVideoListModel& List, const QString& OutputFolder,
              const TBatchOptions& Options, QObject* Parent = nullptr, const QList<int>& OnlyRows = {});
    // Ends every running converter and deletes what it had written: a cut-off file is not a
    // result.
    ~TBatchRun() override;

    // Starts the first rows. False, with nothing started and nothing told but the current row,
    // when the first row cannot be started at all (its input has gone, or no name is free).
    bool Start();
    // Ends the batch now: running converters are ended and their partial outputs deleted;
    // finished rows keep their outputs. Stopped tells the paths of made rows not yet told,
    // without any failure box; Closed tells nothing more.
    void Stop(TBatchEnd End = TBatchEnd::Stopped);
    // Holds every running converter (SIGSTOP to it and whatever it started) and starts no
    // new one; the time left stands still. A converter that ends meanwhile is finished as
    // ever. False when there is nothing to pause (not busy, or paused already).
    bool Pause();
    // Lets them go on (SIGCONT) and starts rows again; false when not paused. Paused by a full
    // disk that still has too little space, it stays paused and tells DiskFull again.
    bool Resume();
    bool IsPaused() const { return Paused; }
    // A batch that stays open takes the list's row ListRow as its last row; it starts once a
    // converter is free, and its result is told after those above it. The batch's row.
    int AddRow(int ListRow);
    // An open batch whose every row has been told: nothing waits or runs.
    bool IsCaughtUp() const { return Busy && Front >= RowCount(); }
    // An open batch caught up with nothing at work forgets its rows, which the list may then
    // drop: a batch open for months holds only what is under way. False otherwise.
    bool ForgetRows();
    // Starts waiting rows on the cores free now (one that another batch let go, say).
    void TakeFreeCores();
    // The cores its converters take now: one each, a file in parts one per part.
    int BusyCores() const;
    // Paused by a full disk, until Resume finds space again.
    bool IsWaitingForSpace() const { return WaitingForSpace; }
    // The program is ending before its batch (a logout, a quit signal): its journal is left
    // as a cut-off batch's, for the next start to take up, whatever ends the batch next.
    void LeaveJournal();

    bool IsBusy() const { return Busy; }
    TDirection Direction() const { return BatchDirection; }
    // The row of the list that the batch's row is, -1 when it has gone from it.
    int ListRow(int Row) const { return StoreRow(Row); }
    // What a row without output tells: "Can't decode file." and, on a line of its own, why.
    QString FailureText(int Row) const;
    // The row store the batch writes into.
    TVideoListModel& List() const { return *Store; }
    QString OutputFolder() const { return OutputDir; }
    int RowCount() const { return int(Rows.size()); }
    // The first row whose result is not yet told; once the batch is over, -1, or the row whose
    // converter could not be started.
    int CurrentIndex() const
    {
        return (Busy || EndedBy == TBatchEnd::StartFailed) && Front < RowCount() ? Front : -1;
    }
    QString InputFile(int Row) const { return Rows.at(size_t(Row)).InputFile; }
    // The row's output path: chosen when its converter starts, kept once it was made.
    QString OutputFile(int Row) const { return Rows.at(size_t(Row)).OutputFile; }
    // The hidden file in the output folder its converter writes, until it takes its name;
    // empty before its start.
    QString WorkFile(int Row) const { return Rows.at(size_t(Row)).WorkFile; }
    // Why a row made no output: its converter's most telling line, the signal that ended it,
    // or why it could not be started; empty for other rows.
    QString FailureReason(int Row) const { return Rows.at(size_t(Row)).Reason; }
    // The last lines its converter wrote (a few KB at most), one per line.
    QString LastLines(int Row) const { return Rows.at(size_t(Row)).LastLines.join(u'\n'); }
    // The outputs made so far, in list order.
    QStringList MadeOutputs() const;
    // Rows whose converters are at work now.
    int RunningCount() const;
    QList<qint64> RunningProcessIds() const;
    // The spare ffprobes started or waiting now.
    int SpareCount() const;

    // Views of its progress, told the figures as they change and the batch's end; each must
    // outlive the batch or be taken away.
    void AddTracker(TBatchTracker* Tracker);
    void RemoveTracker(TBatchTracker* Tracker);
    // How far the batch has come (from the durations and times its converters tell), which
    // file of how many, the time left once it can be estimated, paused or not.
    TBatchFigures Figures() const;
    // The time the checks of its written files took, from each ffprobe's start to its verdict:
    // all together and the longest, in milliseconds.
    qint64 CheckMsTotal() const { return ChecksMs; }
    qint64 CheckMsLongest() const { return LongestCheckMs; }
    // The figures in words: "2 of 5 · about 1 min left".
    QString ProgressText() const { return FiguresText(Figures()); }
    // Rows not yet done with.
    int FilesLeft() const;
    // The time left in milliseconds; nothing until it can be estimated.
    std::optional<qint64> TimeLeft() const;
    // Time the batch has been at work in milliseconds, pauses left out.
    qint64 WorkingMs() const;

    // A look at every running converter, as the poll timer does it each interval.
    void TimerTimer();

signals:
    // The current row moved on (the row to select, the one the status line speaks of).
    void CurrentRowChanged(int Row);
    // The status line for the current row: its start, then the size its converter reached.
    void StatusTextChanged(const QString& Text);
    // A row's converter started (any row; rows start in list order).
    void RowStarted(int Row);
    // A row's converter has ended, whatever became of it (any row, as it happens).
    void RowEnded(int Row);
    // Paused or resumed.
    void PausedChanged(bool Paused);
    // The output folder's disk is full: the batch has paused, the row that met it waits again.
    void DiskFull();
    // In list order: a row made its output; or it made none (its run failed, its output was
    // empty, or it could not be started at all).
    void RowMade(int Row, const QString& OutputFile);
    void RowFailed(int Row);
    // After the last row, when it made its output; the batch is still busy while this is told.
    void Completed();
    // Every converter has ended and none will start (End: Finished, or StartFailed when a
    // converter could not be started): told once, as it happens, before the results still to
    // be told and their boxes. A batch stopped or closed before then never tells it.
    void WorkDone(TBatchEnd End, const TBatchTally& Tally);
    // The batch is over; told last.
    void Ended(TBatchEnd End);
    // An open batch has told every row it has: it waits for the next (at its start too).
    void CaughtUp();

private:
    // Stopped: ended by Stop or the batch's end before its own.
    enum class TRowState { Waiting, Running, Made, Failed, CannotStart, StartFailed, Stopped };
    struct TRow {
        QString InputFile;
        QString OutputFile;     // the name reserved for it, its output's once made
        QString WorkFile;       // the hidden file its converter writes, until named
        QString StatusText;
        QString Reason;         // why it failed, in a line
        QStringList LastLines; // what its converter said last
        TRowState State = TRowState::Waiting;
        TConversionJob* Job = nullptr; // its conversion while it runs; the batch's child
        std::unique_ptr<TOutputCheck> Check; // after it: the written file's check
        QPersistentModelIndex Place; // the row in the store, invalid once removed from it
        int JournalRow = -1;         // its row in the journal: its row in the store at the start
        qint64 LastOutputMs = 0;     // the start clock when its converter last wrote
        bool Hung = false;           // ended for writing nothing too long
        int DiskFullEnds = 0;        // runs of it that ended for a full disk
        qint64 LifeMark = -1;        // its job's signs of life at the last look
    };

    void StartRuns();
    // SIGCONT to every converter at work and whatever it started.
    // Holds every converter at work (SIGSTOP to its group), or lets them go on.
    void HoldRuns(bool Hold);
    // A converter silent for the hang timeout while the batch is not held.
    bool SilentTooLong(const TRow& Item) const;
    void OpenJournal();
    void EndJournal(TBatchEnd End);
    // The output's disk has too little space for a row to start.
    bool DiskSpaceLow() const;
    // Pauses for a full disk and tells it, once until the next Resume.
    void PauseForDiskFull();
    // The row goes back to waiting, its output deleted, to start first once the batch goes on.
    void PutBack(int Row);
    void StartConversion(int Row);
    // The one way a row's state goes: into the row, then on to the progress, the store and the
    // journal, which never tell it back.
    void Report(int Row, TRowState State);
    // The row's result in its turn: in the store, then told.
    void TellResult(int Row);
    // The row's converter is at work: in the store, the progress and the journal.
    void RowRunning(int Row);
    // What the status line says of a row that starts.
    static QString StartingText(const QString& InputFile);
    // Its job's figures may have moved: in the progress, the store and the status line.
    void JobProgressed(int Row);
    // The row's job is done with.
    void DropJob(TRow& Item);
    // The cores free for this batch now.
    int FreeCores() const;
    void FinishRow(int Row);
    // A run made its file: it is checked, then named, or the row fails.
    void CheckOutput(int Row, std::optional<qint64> ConvertedMs, bool InputAudio);
    // As many spare ffprobes as checks will soon be due: one for each converter at work, up
    // to the option's number; none once none is at work.
    void KeepSpares();
    void OutputChecked(int Row);
    // The row's end once its run and its check are over, made or not.
    void EndRow(int Row, bool Made);
    void EndRun(int Row);
    void ShowResults();
    void EndBatch(TBatchEnd End);
    void TellTrackers();
    bool IsTaken(const QString& Path) const;
    // A converter or a check of its output is at work.
    bool AtWork() const;
    // Tells WorkDone when no converter is at work and none will start.
    void CheckWorkDone();
    TBatchTally Tally() const;
    // The row's output name, free for it now; empty when its input has gone or no name is free.
    QString FreeOutputName(const TRow& Item) const;
    // The row's place in the store, -1 when it has gone from it.
    int StoreRow(int Row) const;

    QString ConverterProgram;
    TDirection BatchDirection;
    QString OutputDir;
    TBatchOptions Options;
    std::deque<TRow> Rows; // a row added meanwhile moves none: a slot may hold one
    QTimer Timer;
    TBatchProgress Progress;
    QPointer<TVideoListModel> Store;
    QElapsedTimer Clock; // since the start
    qint64 PausedAt = 0; // the start clock's reading at the pause
    qint64 PausedMs = 0;      // earlier pauses together
    qint64 HeldAtMs = 0;      // the working time when paused
    bool Paused = false;
    int NextStart = 0;   // the next row to start
    int Front = 0;       // the first row whose result is not yet told
    int Told = 0;        // rows whose result has been told: Front, or Front + 1 while it is told
    bool Busy = false;
    bool Showing = false;      // a result is being told (its box may be open)
    bool StartBroken = false;  // a converter could not be started: start nothing more
    bool WorkOver = false;     // WorkDone has been told
    TBatchEnd EndedBy = TBatchEnd::Finished;
    QList<TBatchTracker*> Trackers;
    std::unique_ptr<TBatchJournal> Journal;
    std::unique_ptr<TProbeSpares> Spares;
    qint64 ChecksMs = 0;
    qint64 LongestCheckMs = 0;
    std::vector<int> PutBackRows; // put back by a full disk, in list order: they start first
    bool WaitingForSpace = false;
};
