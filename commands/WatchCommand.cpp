/*
 * Watches a folder from the command line by running one batch per direction under a single local
 * event loop. Run checks the folders and the converter, builds the sides, connects their signals,
 * and then blocks in the loop. Stop, reached through a stop signal or a converter that can't
 * start, ends the batches and quits that loop. The sides share one record of outputs, one error
 * output and the machine's cores. Options have to be set before Run, which copies them into the
 * sides as it builds them.
 */
#include "commands/WatchCommand.h"

#include "batch/Messages.h"
#include "desktop/SleepInhibitor.h"
#include "batch/BatchProgress.h"
#include "batch/ConverterCheck.h"
#include "converter/ConverterCommand.h"
#include "platform/Files.h"

#include <QEventLoop>
#include <cmath>

TWatchCommand::TWatchCommand(const QString& Folder, const QString& OutputFolder, QObject* Parent)
    : QObject(Parent), WatchedFolder(Folder), OutputDir(OutputFolder)
{
}

TWatchCommand::~TWatchCommand() = default;

void TWatchCommand::SetStopSignals(int Fd)
{
    StopSignals.SetFd(Fd);
}

// A side whose batch isn't built yet counts as nothing, so this can be asked while Run is still
// filling Sides.
int TWatchCommand::CoresTakenBesides(const TBatchRun* Batch) const
{
    int Cores = 0;
    for (const TSide& Side : Sides)
        if (Side.Batch && Side.Batch.get() != Batch)
            Cores += Side.Batch->BusyCores();
    return Cores;
}

int TWatchCommand::Run()
{
    StopSignals.Follow(this, [this](int Signal) { Stop(Signal); });
    // A stop that has already come ends the run before anything is checked or built; Stop then
    // found no sides and no loop, and only noted the number.
    if (StopSignal)
        return 128 + StopSignal;
    const QString Folder = AbsoluteFileName(WatchedFolder);
    // A null OutputDir means that none was given and passes; one given as an empty string is
    // refused as missing.
    for (const QString& Named : {WatchedFolder, OutputDir})
        if (!Named.isNull() && (Named.isEmpty() || !FolderExists(AbsoluteFileName(Named)))) {
            Lines.Say(QStringLiteral("tavrelo: ") + Messages::FolderMissing(Named));
            return 2;
        }
    if (!ConverterReady(ConverterPath(AppDir), FfmpegFile)) {
        Lines.Say(QStringLiteral("tavrelo: ") + Messages::ConverterError());
        return 2;
    }
    // Without an output folder the outputs go beside their inputs: into the watched folder.
    const QString Output = OutputDir.isNull() ? Folder : AbsoluteFileName(OutputDir);
    if (StateFolder.isNull())
        StateFolder = ProgramStateFolder();
    Outputs = std::make_unique<TWatchOutputs>(StateFolder);
    // What converters cut off with an earlier watch (killed, a power cut) started is no output
    // at work; what they wrote goes with the batch's sweep of its folder.
    Outputs->ForgetCutOff();
    if (KeepsAwake)
        SleepInhibitor = CommandSleepInhibitor(Lines);
    for (TDirection Direction : AllDirections) {
        // The callback below keeps the index, not the reference: a later emplace_back may move the
        // elements of Sides.
        const size_t Index = Sides.size();
        TSide& Side = Sides.emplace_back();
        Side.List = std::make_unique<TVideoListModel>(Direction);
        TBatchOptions Options = BatchOptions;
        Options.StaysOpen = true;
        Options.ProbeSparePreload = ProbeSparePath(AppDir);
        // The directions share the machine's cores.
        Options.CoresElsewhere = [this, Index] { return CoresTakenBesides(Sides[Index].Batch.get()); };
        Side.Batch = std::make_unique<TBatchRun>(ConverterPath(AppDir), *Side.List, Output, Options);
        Side.Watching = std::make_unique<TWatchBatch>(*Side.Batch, Folder, *Outputs, StateFolder, WatchOptions);
        Side.Watching->SetForgetsRows(true);
    }
    // Connected once Sides has its final size. The lambdas hold the address of the batch itself,
    // which stays put behind its unique_ptr.
    for (TSide& Side : Sides) {
        TBatchRun* Batch = Side.Batch.get();
        connect(Batch, &TBatchRun::RowMade, this, [this](int, const QString& Made) {
            // "made" and "failed" start the lines that scripts read: never translated.
            Lines.SayFile(QStringLiteral("made"), Made);
        });
        // As --convert says it: "Can't decode file." and why, on one line.
        connect(Batch, &TBatchRun::RowFailed, this,
                [this, Batch](int Row) { Lines.SayFailed(Batch->InputFile(Row), Batch->FailureText(Row)); });
        // CoresElsewhere only answers when asked, so the other direction's batch is told here that
        // cores may have come free.
        connect(Batch, &TBatchRun::RowEnded, this, [this, Batch] {
            for (TSide& Other : Sides)
                if (Other.Batch.get() != Batch)
                    Other.Batch->TakeFreeCores();
        });
        connect(Batch, &TBatchRun::RowStarted, this, &TWatchCommand::FollowSleep);
        connect(Batch, &TBatchRun::CaughtUp, this, [this] {
            FollowSleep();
            ShowLiveLine();
        });
        connect(Batch, &TBatchRun::Ended, this, [this](TBatchEnd End) {
            if (End == TBatchEnd::StartFailed) {
                Lines.Say(QStringLiteral("tavrelo: ") + Messages::CantStartConverter());
                // Zero is no signal, so Run returns 1 and not 128 + a signal.
                Stop(0);
            }
            if (Loop)
                Loop->quit();
        });
        TFolderWatch* Watch = &Side.Watching->Watch();
        connect(Watch, &TFolderWatch::FolderLost, this, [this](const QString& Reason) {
            // Each side has its own watch on the same folder, so one loss can be told more than
            // once; the flag lets only the first through, and likewise for the return below.
            if (std::exchange(Lost, true))
                return;
            Lines.Say(QStringLiteral("tavrelo: ") + Reason);
            ShowLiveLine();
        });
        connect(Watch, &TFolderWatch::FolderBack, this, [this, Folder] {
            if (!std::exchange(Lost, false))
                return;
            Lines.Say(QStringLiteral("tavrelo: ") + WatchingText(Folder));
            ShowLiveLine();
        });
        Batch->AddTracker(this);
    }
    QEventLoop Running;
    Loop = &Running;
    for (TSide& Side : Sides)
        if (!Side.Watching->Start()) {
            Loop = nullptr;
            return 2;
        }
    ShowLiveLine();
    if (!StopSignal)
        Running.exec();
    // Running dies with this function; a later Stop must not reach it through Loop.
    Loop = nullptr;
    Lines.SetLiveLine(QString());
    return StopSignal ? 128 + StopSignal : 1;
}

void TWatchCommand::Stop(int Signal)
{
    // The first call wins, so a second signal doesn't change the exit status. StopSignal can't
    // serve as this guard, because a failed start stops with 0.
    if (Stopping)
        return;
    Stopping = true;
    StopSignal = Signal;
    for (TSide& Side : Sides)
        Side.Batch->Stop(TBatchEnd::Stopped);
    if (SleepInhibitor)
        SleepInhibitor->Release();
    if (Loop)
        Loop->quit();
}

void TWatchCommand::FollowSleep()
{
    if (!SleepInhibitor)
        return;
    // Awake while converters run; the machine may sleep while the watch only waits.
    bool Running = false;
    // A paused batch doesn't count, even with converters held; one side at work is enough.
    for (const TSide& Side : Sides)
        Running = Running || (Side.Batch->RunningCount() > 0 && !Side.Batch->IsPaused());
    if (Running)
        SleepInhibitor->Take();
    else
        SleepInhibitor->Release();
}

void TWatchCommand::BatchProgressed(const TBatchFigures&)
{
    ShowLiveLine();
}

void TWatchCommand::ShowLiveLine()
{
    if (!Lines.IsTerminal())
        return;
    // The files under way, over both directions: which of how many, how far all of them are.
    int Rows = 0, Done = 0;
    double Fraction = 0;
    for (const TSide& Side : Sides) {
        if (!Side.Batch || Side.Batch->IsCaughtUp() || !Side.Batch->IsBusy())
            continue;
        const TBatchFigures Figures = Side.Batch->Figures();
        // Each side's fraction is weighted by its rows. With 4 rows half converted and 2 left,
        // beside 1 row just begun, Rows is 5, Done 2 and Fraction 2.0, which shows as "3 of 5 ·
        // 40%".
        Rows += Side.Batch->RowCount();
        Done += Side.Batch->RowCount() - Figures.FilesLeft;
        Fraction += Figures.Fraction * Side.Batch->RowCount();
    }
    // The order matters: a lost folder hides the line even with files under way, and the test for
    // no rows keeps the last branch from dividing by zero.
    if (Lost)
        Lines.SetLiveLine(QString());
    else if (Rows == 0)
        Lines.SetLiveLine(WatchingText(AbsoluteFileName(WatchedFolder)));
    else
        Lines.SetLiveLine(tr("%1 of %2 · %3%").arg(std::min(Done + 1, Rows)).arg(Rows).arg(int(std::floor(Fraction / Rows * 100))));
}

